# The id a carried file is known by at start without reading it (support/file_image_win.h,
# carried_id): the first 16 hex digits of the SHA-256 of its bytes, made each time the file is built.
#   cmake -DIN=<file> -DOUT=<id file> -P CarriedId.cmake
file(SHA256 ${IN} hash)
string(SUBSTRING ${hash} 0 16 id)
file(WRITE ${OUT} ${id})
