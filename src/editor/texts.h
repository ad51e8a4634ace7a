#pragma once
// The script editor's own texts: captions, labels, notes and messages of the programming page, the
// two choosers and the editor dialogs, exactly as the user sees them. UTF-8.
#include <string>
#include <string_view>

namespace sk::editor::texts {

// Every editor dialog's caption ends in this (the script viewer's does not).
inline constexpr std::string_view kCaptionSuffix = " - 霜岭编程";

// ---- Programming page --------------------------------------------------------------------------

// 超级列表框1: column titles and widths in pixels.
inline constexpr std::string_view kColumnAction = "编程动作代码";
inline constexpr std::string_view kColumnDescription = "编程动作说明（备注）";
inline constexpr int kColumnActionWidth = 95;
inline constexpr int kColumnDescriptionWidth = 185;

inline constexpr std::string_view kAddButton = "添加动作";       // 动作按钮1
inline constexpr std::string_view kModifyButton = "修改动作";    // 动作按钮2
inline constexpr std::string_view kDeleteButton = "删除动作";    // 动作按钮3
inline constexpr std::string_view kClearButton = "清空动作";     // 动作按钮x
inline constexpr std::string_view kSaveButton = "生成霜岭脚本";  // 按钮6
inline constexpr std::string_view kRecordButton = "录制";        // 按钮5
inline constexpr std::string_view kViewerLink = "脚本(说明):";   // 透明标签15

// The three refusals of the page's buttons.
inline constexpr std::string_view kCannotRunTitle = "无法执行";
inline constexpr std::string_view kModifyNeedsRow = "您需要在编程列表中点击选中一条动作，才可以使用此功能";
inline constexpr std::string_view kDeleteNeedsRow = "您需要在编程列表中点击选中一条动作，才可以执行删除";
inline constexpr std::string_view kSaveNeedsRowsTitle = "温馨提示";
inline constexpr std::string_view kSaveNeedsRows = "请添加模拟动作后再进行保存！";

// ---- Choosers ----------------------------------------------------------------------------------

inline constexpr std::string_view kAddChooserCaption = "添加动作 - 霜岭编程";
inline constexpr std::string_view kInsertAtEnd = "插入到最后一行";     // 单选框1, selected at opening
inline constexpr std::string_view kInsertAfterSelected = "插入选中行后面";  // 单选框2
inline constexpr std::string_view kActionGroup = "动作：";
inline constexpr std::string_view kPositionGroup = "位置：";
inline constexpr std::string_view kAddChooserNote =  // 标签2
    "注意事项：\r\n\r\n【插入到最后一行]】则添加的动作会在编程列表的最后一行；\r\n\r\n"
    "【插入选中行后面]> 则添加的动作会在编程列表当前选中的行后面追加一行，"
    "如果选中任何一行时则默认添加到最后一行；";

inline constexpr std::string_view kModifyChooserCaption = "修改动作 - 霜岭编程";
inline constexpr std::string_view kModifyChooserPrompt = "请选择您要修改的动作";
// The chooser buttons' captions stand in action_list.h's kChooserButtons.

// ---- Editor dialogs ----------------------------------------------------------------------------

inline constexpr std::string_view kMouseMoveCaption = "鼠标移动动作 - 霜岭编程";
inline constexpr std::string_view kMouseClickCaption = "鼠标点击动作 - 霜岭编程";
inline constexpr std::string_view kKeyCaption = "键盘动作 - 霜岭编程";
inline constexpr std::string_view kComboCaption = "组合键动作 - 霜岭编程";

inline constexpr std::string_view kSubmit = "提交动作";  // 按钮3 of each editor dialog
// Delay box captions: before and after 编辑框ys.
inline constexpr std::string_view kDelayBefore = "动作之前等待：";
inline constexpr std::string_view kComboDelayBefore = "动作完成前延时：";
inline constexpr std::string_view kDelayAfter = "毫秒";

inline constexpr std::string_view kOffsetOption = "相对原点偏移";  // 选择框1 of the mouse-move dialog
// The mouse dialogs' window rows: a point of a window picked with the picker, and a posted click.
inline constexpr std::string_view kWindowOption = "相对窗口";
inline constexpr std::string_view kBackgroundOption = "后台点击";
// The two coordinate captions of the mouse-move dialog; action_dialogs.h picks the pair.
inline constexpr std::string_view kMoveX = "X坐标移动位置：";
inline constexpr std::string_view kMoveY = "Y坐标移动位置：";
inline constexpr std::string_view kOffsetX = "X坐标偏移位置：";
inline constexpr std::string_view kOffsetY = "Y坐标偏移位置：";
// The mouse-move dialog's help on its two kinds of move.
inline constexpr std::string_view kMoveHelp =
    "鼠标移动：把鼠标移动到屏幕上的X、Y坐标位置（以屏幕左上角为原点）。";
inline constexpr std::string_view kOffsetHelp =
    "相对原点偏移：勾选后，鼠标从当前位置向右移动X、向下移动Y（负数则向左、向上）。";

inline constexpr std::string_view kMouseButtonLabel = "鼠标类型：";  // 组合框1 of the click dialog
inline constexpr std::string_view kStateLabel = "控制状态：";        // the click and key dialogs' state lists

inline constexpr std::string_view kKeyAdvice = "* 请务必将输入法切换到英文状态下操作";
inline constexpr std::string_view kComboAdvice =
    "* 请务必将输入法切换到英文状态下操作，暂支持一次性组合2个键;\r\n\r\n"
    "* 组合按键指的是你可以同时按下两个键，例如ctrl+1，Alt+F4等";
inline constexpr std::string_view kKeyPrompt = "请点击下面白框后，按下你想操作的按键：";

// ---- Screen condition --------------------------------------------------------------------------

inline constexpr std::string_view kScreenCaption = "屏幕条件 - 霜岭编程";
inline constexpr std::string_view kWaitColour = "等待颜色";    // 单选框颜色
inline constexpr std::string_view kWaitPicture = "等待图片";   // 单选框图片
inline constexpr std::string_view kCutPicture = "截取图片";    // 按钮截取图片
inline constexpr std::string_view kScreenHelp =
    "按住放大镜拖到屏幕上的点，松开后填入该点的坐标和颜色。截取图片：拖出一块区域，Esc 取消。";
// The name asked for a cut picture.
inline constexpr std::string_view kPictureNameCaption = "保存图片 - 霜岭编程";
inline constexpr std::string_view kPictureNamePrompt = "图片名称（保存到程序目录的 pictures 文件夹）：";
inline constexpr std::string_view kPictureWriteFailed = "：写入图片失败，请检查是否被安全软件拦截权限！";
// A submit refused: the dialog keeps what was typed.
inline constexpr std::string_view kScreenRefusedTitle = "无法提交";
inline constexpr std::string_view kToleranceRange = "容差必须是 0 到 255 之间的整数。";
inline constexpr std::string_view kWaitRange = "最多等待必须是 0 到 2147483647 之间的毫秒数（0 为一直等待）。";
inline constexpr std::string_view kScreenDelayRange = "动作之前等待必须是 0 到 2147483647 之间的毫秒数。";
inline constexpr std::string_view kCoordinateRange = "坐标必须是 -2147483648 到 2147483647 之间的整数。";
inline constexpr std::string_view kColourFormat = "颜色必须是 6 位十六进制数 RRGGBB，如 FF8800。";
inline constexpr std::string_view kAreaOrder = "范围的 X2、Y2 必须大于 X1、Y1（四个都为 0 表示全屏）。";
inline constexpr std::string_view kPictureMissing = "请填写图片名称，或点击“截取图片”截取一张。";
inline constexpr std::string_view kPictureNameRefused =
    "：图片名称只能是 pictures 文件夹里的文件名，不能含有 \\ / : 等字符，也不能是 CON、NUL 等设备名。";

// ---- Quick edit --------------------------------------------------------------------------------

// "第【" + row number + "】行编程动作修改 - 霜岭编程"; the row number is the selected index + 1.
std::string quick_edit_caption(int selected);
inline constexpr std::string_view kQuickEditApply = "立即修改";                // 按钮1
inline constexpr std::string_view kQuickEditVisual = "使用可视化编程修改";    // 按钮2
inline constexpr std::string_view kQuickEditNote =                            // 标签3
    "注意事项：\r\n\r\n1，要想修改这个动作，推荐使用软件的[修改动作]功能来进行可视化的更改；\r\n\r\n"
    "2，一般情况下不推荐使用[单行快速修改]功能，除非您已熟知霜岭挂机编程动作代码的编码规范。";
inline constexpr std::string_view kCodingRulesLink = "《霜岭脚本zuroro编码规范》";
inline constexpr std::string_view kCodingRulesPath = "/zuroro/code.html";
inline constexpr std::string_view kCannotSaveTitle = "无法保存";
// The link clicked while the program has no service address.
inline constexpr std::string_view kOfflineRules =
    "尚未设置在线服务地址（sl.ini 的 [service] base），无法打开编码规范页面。";
inline constexpr std::string_view kEngineFailed = "正则表达式创建失败，无法校准编辑的信息，因此无法保存！";
inline constexpr std::string_view kNotAnActionLine = "您修改的代码不符合规范，因此无法更新！";

// ---- Save dialog -------------------------------------------------------------------------------

inline constexpr std::string_view kSaveCaption = "生成脚本 - 霜岭编程";
inline constexpr std::string_view kSaveName = "脚本名称：";         // 编辑框1
inline constexpr std::string_view kSaveRepeat = "循环次数：";       // 编辑框2
inline constexpr std::string_view kSaveDescription = "脚本说明：";  // 编辑框3
inline constexpr std::string_view kFontUp = "+";                    // 按钮3
inline constexpr std::string_view kFontDown = "-";                  // 按钮4
inline constexpr std::string_view kSaveOk = "保存";                 // 按钮1
inline constexpr std::string_view kSaveCancel = "取消";             // 按钮2
inline constexpr std::string_view kSaveNote =                       // 标签4
    "1，【脚本名称】格式必须以zuroro开头，以.ini结尾，如：zuroro123.ini\r\n"
    "2，【循环次数】填写0为无限循环，其他数值则代表具体次数\r\n"
    "3，【脚本说明】是选填项，可以不填。支持换行，如空行需要至少保留一个空格";

// Before rows that differ from their file are replaced (another script, 清空动作, a recording that
// clears, the exit): 是 saves through the save dialog first, 否 drops them, 取消 keeps everything.
inline constexpr std::string_view kUnsavedTitle = "霜岭软件提醒";
inline constexpr std::string_view kUnsavedQuestion = "当前脚本已修改，是否保存？";

// ---- Script viewer -----------------------------------------------------------------------------

inline constexpr std::string_view kViewerFontUp = "字体 +";            // 按钮3
inline constexpr std::string_view kViewerFontDown = "字体 -";          // 按钮4
inline constexpr std::string_view kViewerOpenFolder = "打开脚本目录";  // 按钮1
inline constexpr std::string_view kViewerOpenFile = "查看脚本源文件";  // 按钮2

// "软件构建：" + shuangling + "，构建时间：" + build_time.
std::string build_line(std::string_view shuangling, std::string_view build_time);

// ---- The action list's own keys and right-click menu ---------------------------------------------

inline constexpr std::string_view kMenuUndo = "撤销\tCtrl+Z";
inline constexpr std::string_view kMenuRedo = "重做\tCtrl+Y";
inline constexpr std::string_view kMenuCut = "剪切\tCtrl+X";
inline constexpr std::string_view kMenuCopy = "复制\tCtrl+C";
inline constexpr std::string_view kMenuPaste = "粘贴\tCtrl+V";
inline constexpr std::string_view kMenuDuplicate = "复制选中行\tCtrl+D";
inline constexpr std::string_view kMenuDelete = "删除\tDel";
inline constexpr std::string_view kMenuMoveUp = "上移\tCtrl+↑";
inline constexpr std::string_view kMenuMoveDown = "下移\tCtrl+↓";
inline constexpr std::string_view kMenuSelectAll = "全选\tCtrl+A";
inline constexpr std::string_view kMenuPlayFrom = "从此行开始回放";
inline constexpr std::string_view kMenuPlayOnce = "回放选中行一次";
inline constexpr std::string_view kPasteTitle = "霜岭编程";

// Shown when a paste passed over lines that hold no action line:
// "已粘贴 N 行动作，跳过 M 行不是动作代码的文字。"
std::string paste_skipped(size_t pasted, size_t skipped);

}  // namespace sk::editor::texts
