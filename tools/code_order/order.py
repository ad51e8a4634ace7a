#!/usr/bin/env python3
"""The code a start runs, as lists of input sections for the linker (cmake/CodeOrder.cmake).

  order.py PROBE_MAP PAGES OUT_LIST [OTHER_MAP OTHER_OUT_LIST]

PROBE_MAP is the link map of the probe build (every input section of code on pages of its own), PAGES
the pages its start touched (tools/code_order/probe_win.cpp). OUT_LIST gets the sections on those
pages, in the order the linker would lay them anyway. With OTHER_MAP, the link map of the other
architecture's product, OTHER_OUT_LIST gets the same code named as that build names it: the same
functions by their demangled names, with the integer types that differ in width between the two
(size_t, WPARAM, LPARAM ...) read as one; library objects by their member names.
"""
import bisect
import re
import subprocess
import sys

PAGE = 4096


def input_sections(map_path):
    """(offset from the image base, size, section, object) of every input section of code the exe
    holds, by offset."""
    sections = []
    pending = None
    base = None
    with open(map_path, encoding="utf-8", errors="replace") as f:
        for line in f:  # the sections the linker dropped come first
            if line.startswith("Linker script and memory map"):
                break
        for line in f:
            line = line.rstrip("\n")
            m = re.match(r"^\s+0x([0-9a-f]+)\s+__image_base__ = ", line)
            if m:
                base = int(m.group(1), 16)
            m = re.match(r"^ (\.text\S*)$", line)
            if m:  # a long name: address, size and object follow on the next line
                pending = m.group(1)
                continue
            m = re.match(r"^ (\.text\S*)?\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$", line)
            name = (m.group(1) or pending) if m else None
            pending = None
            if name and base is not None and int(m.group(3), 16) > 0:
                sections.append((int(m.group(2), 16) - base, int(m.group(3), 16), name, m.group(4).strip()))
    sections.sort()
    return sections


def member(obj):
    """'libfoo.a', 'bar.o' for an archive member; None, 'path/x.o' for a plain object."""
    m = re.match(r"^(?:.*/)?([^/()]+\.a)\(([^)]+)\)$", obj)
    return (m.group(1), m.group(2)) if m else (None, obj.rsplit("/", 1)[-1])


def pattern(section, obj):
    if section.startswith(".text$") or section.startswith(".text."):
        return f"*({section})"
    archive, name = member(obj)  # a whole object's .text: named by its file
    return f"*{archive}:{name}({section})" if archive else f"*{name}({section})"


def touched(sections, pages):
    hot = set()
    starts = [a for a, _, _, _ in sections]
    for p in pages:
        i = bisect.bisect_right(starts, p + PAGE - 1) - 1
        while i >= 0 and starts[i] + sections[i][1] > p:
            hot.add(i)
            i -= 1
    return [sections[i] for i in sorted(hot)]


def demangled(names, tool):
    out = subprocess.run([tool], input="\n".join(names), capture_output=True, text=True, check=True).stdout
    return out.split("\n")[: len(names)]


WIDTHS = [(r"\bunsigned long long\b", "unsigned"), (r"\bunsigned long\b", "unsigned"), (r"\bunsigned int\b", "unsigned"),
          (r"\blong long\b", "int"), (r"\blong\b", "int")]


def same_code_key(text):
    for pat, rep in WIDTHS:
        text = re.sub(pat, rep, text)
    return text


def write_list(path, patterns, note):
    with open(path, "w") as f:
        f.write(f"# {note}\n# Made by scripts/code-order.sh; read by cmake/CodeOrder.cmake.\n")
        for p in patterns:
            f.write(p + "\n")


def main(argv):
    if len(argv) not in (4, 6):
        sys.exit(__doc__)
    probe_map, pages_path, out_list = argv[1:4]
    pages = sorted({int(l, 16) for l in open(pages_path) if l.strip()})
    hot = touched(input_sections(probe_map), pages)
    patterns = list(dict.fromkeys(pattern(s, o) for _, _, s, o in hot))
    size = sum(n for _, n, _, _ in hot)
    write_list(out_list, patterns, f"{len(patterns)} input sections, {size // 1024} KB of code run by a start")
    print(f"{out_list}: {len(patterns)} sections, {size // 1024} KB ({len(pages)} pages touched)")
    if len(argv) == 4:
        return
    other_map, other_out = argv[4:6]
    other = input_sections(other_map)
    # Functions: by demangled name, the widths of integer types set aside.
    functions = [s[len(".text$"):] for _, _, s, _ in hot if s.startswith(".text$")]
    other_functions = sorted({s[len(".text$"):] for _, _, s, _ in other if s.startswith(".text$")})
    tool = "x86_64-w64-mingw32-c++filt"
    wanted = {same_code_key(d) for d in demangled(functions, tool)}
    found = {n for n, d in zip(other_functions, demangled(other_functions, tool)) if same_code_key(d) in wanted}
    # Static constructors and library objects: by name, the architecture's prefix of a member set aside.
    wanted_rest = {re.sub(r"lib(32|64)_", "lib_", pattern(s, o)) for _, _, s, o in hot if not s.startswith(".text$")}
    other_patterns = []
    for _, _, s, o in other:
        p = pattern(s, o)
        if (s.startswith(".text$") and s[len(".text$"):] in found) or re.sub(r"lib(32|64)_", "lib_", p) in wanted_rest:
            other_patterns.append(p)
    other_patterns = list(dict.fromkeys(other_patterns))
    write_list(other_out, other_patterns, f"{len(other_patterns)} input sections: the same code as the other list")
    print(f"{other_out}: {len(other_patterns)} sections")


if __name__ == "__main__":
    main(sys.argv)
