// Control table: every named control and timer with its one stable ID. The code includes this header;
// the build turns the "// name" comments into the table the end-to-end driver looks controls up in.
// Plain #define lines only: the resource compiler reads this file too.
#ifndef SK_APP_CONTROLS_H
#define SK_APP_CONTROLS_H

// Dialog templates
#define IDD_MAIN                100
#define IDD_PAGE_GUAJI          110
#define IDD_PAGE_PROCESS        111
#define IDD_PAGE_RESERVED       112
#define IDD_PAGE_SETTINGS       113
#define IDD_PAGE_CLICK          114
#define IDD_PAGE_KEYPRESS       115
#define IDD_PAGE_PROGRAM        116
#define IDD_PAGE_HELP           117
#define IDD_PAGE_APPS           118
#define IDD_PAGE_PLAN           119
#define IDD_ADD_CHOOSER         200
#define IDD_MODIFY_CHOOSER      201
#define IDD_MOUSE_MOVE          202
#define IDD_MOUSE_CLICK         203
#define IDD_KEY                 204
#define IDD_COMBO               205
#define IDD_QUICK_EDIT          206
#define IDD_SAVE_SCRIPT         207
#define IDD_VIEWER              208
#define IDD_WINDOW_CONTROL      209
#define IDD_RECORDER            210
#define IDD_SCREEN_CONDITION    211
#define IDI_APP                 1
#define IDR_MANIFEST_DUMMY      2

// Main window
#define IDC_TAB                 1000 // 选择夹1
#define IDC_DEBUG               1001 // debug
#define IDC_PRINT_VER           1002 // print_ver
#define IDC_WARNING             1003 // 警告标签
#define IDC_WELCOME_MSG         1004 // 星期三
#define IDC_BTN_DO_GUAJI        1010 // button_do_guaji
#define IDC_BTN_DO_SKP          1011 // button_do_skp
#define IDC_BTN_DO_RESERVE      1012 // button_do_reserve
#define IDC_BTN_DO_SET          1013 // button_do_set
#define IDC_BTN_DO_LIANDIAN     1014 // button_do_liandian
#define IDC_BTN_DO_LIANAN       1015 // button_do_lianan
#define IDC_BTN_DO_CODE         1016 // button_do_code
#define IDC_BTN_HELP            1017 // 图形按钮5
#define IDC_BTN_DO_STORE        1018 // button_do_store
#define IDC_BTN_DO_PLAN         1019 // button_do_plan
#define IDC_BTN_TOPMOST         1020 // 图形按钮2
#define IDC_BTN_MINIMIZE        1021 // 图形按钮3
#define IDC_BTN_EXIT            1022 // 图形按钮4
#define IDC_BTN_SKIN            1023 // 图形按钮6
#define IDC_BTN_DO_MOVIE        1024 // button_do_movie
#define IDC_BTN_DO_MUSIC        1025 // button_do_music

// Page 0 "挂机"
#define IDC_BUTTON_GUAJI        1100 // button_guaji
#define IDC_H1                  1101 // h1
#define IDC_MODE_GENERIC        1102 // 模式_通用
#define IDC_MODE_PROGRAM        1103 // 模式_挂机自定义
#define IDC_ONLINE              1104 // 选择框_online
#define IDC_IMGBOX              1105 // imgbox
#define IDC_DELAY_START         1106 // 选择框_延迟1分钟
#define IDC_TIMED_STOP          1107 // 选择框_定时停止挂机
#define IDC_STOP_HOUR           1108 // 编辑框_挂机小时
#define IDC_STOP_MINUTE         1109 // 编辑框_挂机分钟
#define IDC_LOAD1               1110 // load1
#define IDC_TIMED_SHUTDOWN      1111 // 选择框_定时关机
#define IDC_SHUTDOWN_HOUR       1112 // 编辑框_关机小时
#define IDC_SHUTDOWN_MINUTE     1113 // 编辑框_关机分钟
#define IDC_LOAD2               1114 // load2

// Page 2 "预留"
#define IDC_WINDOW_TOOLS        1300 // 按钮10

// Page 1 "进程"
#define IDC_GUARD_NAME          1200 // 编辑框_守护进程名称
#define IDC_GUARD_ON            1201 // 选择框_守护进程
#define IDC_SAVE_GAME           1202 // save_game

// Page 3 "设置"
#define IDC_MOUSE_TYPE          1400 // 编辑框_鼠标类型
#define IDC_KEYBOARD_TYPE       1401 // 编辑框_键盘类型
#define IDC_TYPE_HELP_MOUSE     1402 // 透明标签19
#define IDC_TYPE_HELP_KEYBOARD  1403 // 透明标签20
#define IDC_NO_WELCOME          1404 // 选择框4
#define IDC_NO_DESKTOP_KEYS     1405 // 选择框9
#define IDC_CUSTOM_BG           1406 // 编辑框_自定义背景
#define IDC_CLICK_HOTKEY_HINT   1407 // 霜岭连点快捷键提示
#define IDC_PRESS_HOTKEY_HINT   1408 // 霜岭连按快捷键提示
#define IDC_HANGUP_HOTKEY_LIST  1409 // 组合框1
#define IDC_CLICK_HOTKEY_LIST   1410 // 组合框2
#define IDC_PRESS_HOTKEY_LIST   1411 // 组合框3
#define IDC_BG_TEMPLATE         1412 // 按钮_自定背景设置

// Page 4 "连点"
#define IDC_CLICK_TITLE         1500 // 标签6
#define IDC_CLICK_MOUSE         1501 // 单选框_连点鼠标
#define IDC_CLICK_KEYBOARD      1502 // 单选框_连点键盘
#define IDC_CLICK_BUTTON        1503 // 组合框_连点鼠标类型
#define IDC_CLICK_KEY           1504 // 编辑框_连点键
#define IDC_CLICK_INTERVAL      1505 // 编辑框_连点频率
#define IDC_CLICK_SAVE          1506 // 按钮12
#define IDC_CLICK_HELP          1507 // 按钮2
#define IDC_CLICK_RUNNING       1508 // 选择框_进频
#define IDC_SOUND_PREVIEW       1509 // 组合框4

// Page 5 "连按"
#define IDC_PRESS_TITLE         1600 // 标签2
#define IDC_PRESS_MODE          1601 // 组合框_连按键盘模式
#define IDC_PRESS_KEY_1         1610 // 连按键码_1
#define IDC_PRESS_KEY_2         1611 // 连按键码_2
#define IDC_PRESS_KEY_3         1612 // 连按键码_3
#define IDC_PRESS_KEY_4         1613 // 连按键码_4
#define IDC_PRESS_KEY_5         1614 // 连按键码_5
#define IDC_PRESS_KEY_6         1615 // 连按键码_6
#define IDC_PRESS_KEY_7         1616 // 连按键码_7
#define IDC_PRESS_KEY_8         1617 // 连按键码_8
#define IDC_PRESS_INTERVAL_1    1620 // 连按间隔_1
#define IDC_PRESS_INTERVAL_2    1621 // 连按间隔_2
#define IDC_PRESS_INTERVAL_3    1622 // 连按间隔_3
#define IDC_PRESS_INTERVAL_4    1623 // 连按间隔_4
#define IDC_PRESS_INTERVAL_5    1624 // 连按间隔_5
#define IDC_PRESS_INTERVAL_6    1625 // 连按间隔_6
#define IDC_PRESS_INTERVAL_7    1626 // 连按间隔_7
#define IDC_PRESS_INTERVAL_8    1627 // 连按间隔_8
#define IDC_PRESS_SWITCH_1      1630 // 连按开关_1
#define IDC_PRESS_SWITCH_2      1631 // 连按开关_2
#define IDC_PRESS_SWITCH_3      1632 // 连按开关_3
#define IDC_PRESS_SWITCH_4      1633 // 连按开关_4
#define IDC_PRESS_SWITCH_5      1634 // 连按开关_5
#define IDC_PRESS_SWITCH_6      1635 // 连按开关_6
#define IDC_PRESS_SWITCH_7      1636 // 连按开关_7
#define IDC_PRESS_SWITCH_8      1637 // 连按开关_8

// Page 6 "编程"
#define IDC_ACTION_LIST         1700 // 超级列表框1
#define IDC_ORDER               1701 // 组合框_循环类型
#define IDC_REPEAT_COUNT        1702 // 循环次数_编辑框
#define IDC_REPEAT_LABEL        1703 // 循环次数_标签
#define IDC_SCRIPT_LIST         1704 // 组合框_脚本列表
#define IDC_DELETE_SCRIPT       1705 // 按钮8
#define IDC_ACTION_ADD          1706 // 动作按钮1
#define IDC_ACTION_MODIFY       1707 // 动作按钮2
#define IDC_ACTION_DELETE       1708 // 动作按钮3
#define IDC_ACTION_CLEAR        1709 // 动作按钮x
#define IDC_SAVE_SCRIPT         1710 // 按钮6
#define IDC_RECORD              1711 // 按钮5
#define IDC_VIEWER_LINK         1712 // 透明标签15
#define IDC_PLAN_ENABLE         1713 // 选择框_启用计划
#define IDC_PLAN_EDIT           1714 // 按钮22_编程计划
#define IDC_PLAY_SPEED          1715 // 组合框_回放速度
#define IDC_JITTER_ON           1716 // 选择框_随机化
#define IDC_JITTER_DELAY        1717 // 随机化_延迟
#define IDC_JITTER_PX           1718 // 随机化_坐标
#define IDC_TIMEOUT_STOPS       1719 // 选择框_超时停止回放
#define IDC_SCRIPT_MODIFIED     1730 // 标签_脚本已修改

// Page 8 "应用"
#define IDC_EXT_SHARED_RADIO    1900 // 单选框_扩展中心
#define IDC_EXT_LOCAL_RADIO     1901 // 单选框_已下载扩展
#define IDC_EXT_SHARED_LIST     1902 // 超级列表框_共享插件
#define IDC_EXT_LOCAL_LIST      1903 // 超级列表框_已下载扩展
// The box that hands a "down" extension's address over for copying, names "地址/control".
#define IDD_EXT_ADDRESS         1910
#define IDC_EXT_ADDRESS_PROMPT  1911 // 地址/标签1
#define IDC_EXT_ADDRESS_EDIT    1912 // 地址/编辑框1
// The welcome window, names "欢迎/control".
#define IDC_WELCOME_PICTURE     1920 // 欢迎/图片框1

// Page 9 "定时"
#define IDC_PLAN_TYPE           2000 // 组合框_脚本计划类型
#define IDC_PLAN_LIST           2001 // 超级列表框3
#define IDC_PLAN_ADD            2002 // 按钮19
#define IDC_PLAN_CLEAR          2003 // 按钮20
#define IDC_PLAN_RELOAD         2004 // 按钮21
#define IDC_PLAN_SAVE           2005 // 按钮17
#define IDC_PLAN_BACK           2006 // 按钮18
// The add-plan dialog, names "计划/control".
#define IDD_PLAN                2050
#define IDC_PLAN_HOURS          2051 // 计划/编辑框1
#define IDC_PLAN_MINUTES        2052 // 计划/编辑框2
#define IDC_PLAN_SECONDS        2053 // 计划/编辑框3
#define IDC_PLAN_TIME_LABEL     2054 // 计划/标签1
#define IDC_PLAN_SCRIPTS        2055 // 计划/组合框_脚本计划列表
#define IDC_PLAN_SUBMIT         2056 // 计划/按钮1

// Editor dialogs: a control's name is the dialog's and its own, "dialog/control". The same ID serves
// the same role in every dialog that has it.
#define IDC_CHOOSER_END         3000 // 添加动作/单选框1
#define IDC_CHOOSER_NEXT        3001 // 添加动作/单选框2
#define IDC_CHOOSER_MOVE        3002 // 动作选择/按钮x1
#define IDC_CHOOSER_CLICK       3003 // 动作选择/按钮x2
#define IDC_CHOOSER_KEY         3004 // 动作选择/按钮x3
#define IDC_CHOOSER_COMBO       3005 // 动作选择/按钮x4
#define IDC_CHOOSER_NOTE        3006 // 动作选择/标签2
#define IDC_CHOOSER_SCREEN      3007 // 动作选择/按钮x5
#define IDC_DLG_SUBMIT          3010 // 动作/按钮3
#define IDC_DLG_DELAY           3011 // 动作/编辑框ys
#define IDC_DLG_LIST1           3012 // 动作/组合框1
#define IDC_DLG_LIST2           3013 // 动作/组合框2
#define IDC_DLG_CODE            3014 // 动作/编辑框jm
#define IDC_DLG_CODE1           3015 // 动作/编辑框jm1
#define IDC_DLG_CODE2           3016 // 动作/编辑框jm2
#define IDC_DLG_NAME1           3017 // 动作/标签1
#define IDC_DLG_NAME2           3018 // 动作/标签2
#define IDC_DLG_WINDOW          3019 // 动作/相对窗口
#define IDC_DLG_BACKGROUND      3020 // 动作/后台点击
#define IDC_DLG_PICKER          3021 // 动作/窗口选取
#define IDC_DLG_HANDLE          3022 // 动作/窗口句柄
#define IDC_DLG_WINDOW_NAME     3023 // 动作/窗口名称
#define IDC_DLG_X               3024 // 动作/窗口X
#define IDC_DLG_Y               3025 // 动作/窗口Y
#define IDC_QE_ACTION           3030 // 快速修改/编辑框1
#define IDC_QE_DESCRIPTION      3031 // 快速修改/编辑框2
#define IDC_QE_APPLY            3032 // 快速修改/按钮1
#define IDC_QE_VISUAL           3033 // 快速修改/按钮2
#define IDC_QE_RULES            3034 // 快速修改/编码规范
#define IDC_SAVE_NAME           3040 // 生成脚本/编辑框1
#define IDC_SAVE_REPEAT         3041 // 生成脚本/编辑框2
#define IDC_SAVE_DESCRIPTION    3042 // 生成脚本/编辑框3
#define IDC_SAVE_OK             3043 // 生成脚本/按钮1
#define IDC_SAVE_CANCEL         3044 // 生成脚本/按钮2
#define IDC_SAVE_FONT_UP        3045 // 生成脚本/按钮3
#define IDC_SAVE_FONT_DOWN      3046 // 生成脚本/按钮4
#define IDC_VIEW_BUILD          3050 // 脚本查看/标签1
#define IDC_VIEW_TEXT           3051 // 脚本查看/代码框
#define IDC_VIEW_OPEN_DIR       3052 // 脚本查看/按钮1
#define IDC_VIEW_OPEN_FILE      3053 // 脚本查看/按钮2
#define IDC_VIEW_FONT_UP        3054 // 脚本查看/按钮3
#define IDC_VIEW_FONT_DOWN      3055 // 脚本查看/按钮4

// Window tools (src/tools): the mouse-move dialog with its pointer tools and the external window
// control window. IDs 3500-3599, names "dialog/control" as above.
#define IDC_MM_X                3500 // 鼠标移动/编辑框1
#define IDC_MM_Y                3501 // 鼠标移动/编辑框2
#define IDC_MM_OFFSET           3502 // 鼠标移动/选择框1
#define IDC_MM_DELAY            3503 // 鼠标移动/编辑框ys
#define IDC_MM_SUBMIT           3504 // 鼠标移动/按钮3
#define IDC_MM_X_CAPTION        3505 // 鼠标移动/标签X
#define IDC_MM_Y_CAPTION        3506 // 鼠标移动/标签Y
#define IDC_MM_DELAY_BEFORE     3507 // 鼠标移动/标签等待
#define IDC_MM_DELAY_AFTER      3508 // 鼠标移动/标签毫秒
#define IDC_MM_HELP             3509 // 鼠标移动/编辑框3
#define IDC_MM_PICKER           3510 // 鼠标移动/图片框1
#define IDC_MM_HANDLE           3511 // 鼠标移动/编辑框4
#define IDC_MM_READOUT          3512 // 鼠标移动/编辑框5
#define IDC_MM_RELATIVE         3513 // 鼠标移动/选择框2
#define IDC_MM_MAGNIFIER        3514 // 鼠标移动/图片框2
#define IDC_MM_CANVAS           3515 // 鼠标移动/画板1
#define IDC_MM_WINDOW           3516 // 鼠标移动/相对窗口
#define IDC_MM_WINDOW_NAME      3517 // 鼠标移动/窗口名称
#define IDT_MM_READOUT          3520 // 鼠标移动/时钟1
#define IDT_MM_MAGNIFIER        3521 // 鼠标移动/时钟2
#define IDC_WC_PICKER           3550 // 外部窗口/图片框1
#define IDC_WC_HANDLE           3551 // 外部窗口/编辑框3
#define IDC_WC_INSTRUCTION      3552 // 外部窗口/说明标签
#define IDC_WC_TRANSPARENCY     3553 // 外部窗口/窗口透明度
#define IDC_WC_SLIDER           3554 // 外部窗口/滑块条1
#define IDC_WC_TRANSLUCENT      3555 // 外部窗口/按钮10
#define IDC_WC_NORMAL           3556 // 外部窗口/按钮11
#define IDC_WC_POSITION         3557 // 外部窗口/窗口位置
#define IDC_WC_PLACE_1          3561 // 外部窗口/按钮1
#define IDC_WC_PLACE_2          3562 // 外部窗口/按钮2
#define IDC_WC_PLACE_3          3563 // 外部窗口/按钮3
#define IDC_WC_PLACE_4          3564 // 外部窗口/按钮4
#define IDC_WC_PLACE_5          3565 // 外部窗口/按钮5
#define IDC_WC_LABEL_1          3571 // 外部窗口/标签1
#define IDC_WC_LABEL_2          3572 // 外部窗口/标签2
#define IDC_WC_LABEL_3          3573 // 外部窗口/标签3
#define IDC_WC_LABEL_4          3574 // 外部窗口/标签4

// Recorder (src/record): IDs 3600-3699, names "录制/control"; IDD_RECORDER 210.
#define IDC_REC_TOGGLE          3600 // 录制/按钮1
#define IDC_REC_MOUSE           3601 // 录制/选择框1
#define IDC_REC_KEYBOARD        3602 // 录制/选择框2
#define IDC_REC_MODE_LABEL      3603 // 录制/标签_sb
#define IDC_REC_ABSOLUTE        3604 // 录制/单选框1_sb
#define IDC_REC_OFFSET          3605 // 录制/单选框2_sb
#define IDC_REC_RATIO_LABEL     3606 // 录制/标签_偏移比例
#define IDC_REC_RATIO           3607 // 录制/编辑框_偏移_比例值
#define IDC_REC_ORIGIN_FIRST    3608 // 录制/选择框_偏移_首行移动到原点
#define IDC_REC_CLEAN           3609 // 录制/选择框_code_clean
#define IDC_REC_KINDS_LABEL     3610 // 录制/标签4
#define IDC_REC_CODE_LABEL      3611 // 录制/标签6
#define IDC_REC_ADVICE          3612 // 录制/标签2
#define IDC_REC_STATUS          3613 // 录制/标签1
#define IDC_REC_PICKER          3614 // 录制/图片框1
#define IDC_REC_FLAG            3615 // 录制/选择框3
#define IDC_REC_PAUSE           3616 // 录制/按钮_暂停
#define IDC_REC_THIN            3617 // 录制/选择框_精简移动
#define IDC_REC_THIN_PX         3618 // 录制/编辑框_精简像素
#define IDC_REC_THIN_PX_LABEL   3619 // 录制/标签_精简像素
#define IDC_REC_THIN_MS         3620 // 录制/编辑框_精简毫秒
#define IDC_REC_THIN_MS_LABEL   3621 // 录制/标签_精简毫秒
#define IDC_REC_WINDOW_ROWS     3622 // 录制/选择框_按窗口坐标录制
// The origin input box (a dialog template of its own) and the recorder's Alt+Home hotkey identifier.
#define IDD_RECORDER_ORIGIN     3680
#define IDC_REC_ORIGIN_PROMPT   3681 // 录制原点/标签
#define IDC_REC_ORIGIN_TEXT     3682 // 录制原点/编辑框
#define IDC_REC_ORIGIN_OK       3683 // 录制原点/确定
#define IDC_REC_ORIGIN_CANCEL   3684 // 录制原点/取消
#define HOTKEY_RECORDER         3699
#define HOTKEY_RECORDER_PAUSE   3698

// The screen-condition dialog (src/editor/screen_dialog_win): IDs 3700-3739, names "屏幕条件/control";
// IDD_SCREEN_CONDITION 211, and its name question "图片名称/control".
#define IDC_SC_COLOUR_CHOICE    3700 // 屏幕条件/单选框颜色
#define IDC_SC_PICTURE_CHOICE   3701 // 屏幕条件/单选框图片
#define IDC_SC_X                3702 // 屏幕条件/编辑框X
#define IDC_SC_Y                3703 // 屏幕条件/编辑框Y
#define IDC_SC_COLOUR           3704 // 屏幕条件/编辑框颜色
#define IDC_SC_SWATCH           3705 // 屏幕条件/色块
#define IDC_SC_MAGNIFIER        3706 // 屏幕条件/图片框取点
#define IDC_SC_CANVAS           3707 // 屏幕条件/画板
#define IDC_SC_FILE             3708 // 屏幕条件/编辑框图片
#define IDC_SC_X1               3709 // 屏幕条件/编辑框X1
#define IDC_SC_Y1               3710 // 屏幕条件/编辑框Y1
#define IDC_SC_X2               3711 // 屏幕条件/编辑框X2
#define IDC_SC_Y2               3712 // 屏幕条件/编辑框Y2
#define IDC_SC_ACTION           3713 // 屏幕条件/组合框动作
#define IDC_SC_CUT              3714 // 屏幕条件/按钮截取图片
#define IDC_SC_TOLERANCE        3715 // 屏幕条件/编辑框容差
#define IDC_SC_WAIT             3716 // 屏幕条件/编辑框最多等待
#define IDC_SC_DELAY            3717 // 屏幕条件/编辑框ys
#define IDC_SC_SUBMIT           3718 // 屏幕条件/按钮3
#define IDC_SC_HELP             3719 // 屏幕条件/说明
#define IDT_SC_MAGNIFIER        3720 // 屏幕条件/时钟2
#define IDD_SC_NAME             3730
#define IDC_SC_NAME_PROMPT      3731 // 图片名称/标签
#define IDC_SC_NAME_TEXT        3732 // 图片名称/编辑框
#define IDC_SC_NAME_OK          3733 // 图片名称/确定
#define IDC_SC_NAME_CANCEL      3734 // 图片名称/取消

// The shared-script window (src/app/cloud_scripts_win): IDs 4000-4099, names "云脚本/control", the
// items of its popup menu "云脚本菜单/item". Its button on the programming page is 按钮14.
#define IDC_CLOUD_OPEN          4000 // 按钮14
#define IDD_CLOUD               4001
#define IDC_CLOUD_TAB           4002 // 云脚本/选择夹1
#define IDC_CLOUD_LIST_1        4003 // 云脚本/超级列表框1
#define IDC_CLOUD_LIST_2        4004 // 云脚本/超级列表框2
#define IDC_CLOUD_REFRESH_1     4005 // 云脚本/按钮_更新霜岭云
#define IDC_CLOUD_REFRESH_2     4006 // 云脚本/按钮_更新vad
#define IDC_CLOUD_UPLOAD_1      4007 // 云脚本/按钮_上传霜岭云
#define IDC_CLOUD_UPLOAD_2      4008 // 云脚本/按钮_上传vad
#define IDC_CLOUD_LABEL_1       4009 // 云脚本/标签_霜岭云
#define IDC_CLOUD_LABEL_2       4010 // 云脚本/标签_vad
#define IDC_CLOUD_LOADING_1     4011 // 云脚本/图片框_loading_霜岭云
#define IDC_CLOUD_LOADING_2     4012 // 云脚本/图片框_loading_gitee
#define IDC_CLOUD_HINT_1        4013 // 云脚本/标签1
#define IDC_CLOUD_HINT_2        4014 // 云脚本/标签2
#define IDC_CLOUD_LINK          4015 // 云脚本/超级链接框1
#define IDM_CLOUD_REFRESH       4020 // 云脚本菜单/刷新脚本列表
#define IDM_CLOUD_DOWNLOAD      4021 // 云脚本菜单/下载此脚本
#define IDM_CLOUD_DELETE        4022 // 云脚本菜单/删除此脚本
#define IDT_CLOUD_FRAME         4030 // the frames of the loading pictures

// Hotkey identifiers of the shell's three runners
#define HOTKEY_HANGUP           1
#define HOTKEY_CLICK            2
#define HOTKEY_PRESS            3
// While a runner runs, its key with other modifiers held: base + runner * 8 + modifier set
#define HOTKEY_VARIANT_BASE     0x100

// Timers of the main window
#define IDT_GUARD               5000 // 时钟拦截器
#define IDT_PLAN                5001 // 时钟1
#define IDT_BLINK               5002 // 时钟_秒级跳动
#define IDT_CLICK               5003 // 时钟_连点
#define IDT_TIMED_STOP          5004 // 时钟_定时停止挂机
#define IDT_TIMED_SHUTDOWN      5005 // 时钟_定时关机
#define IDT_LOAD_FRAME          5006 // the frames of load1 and load2
#define IDT_PRESS_1             5011 // 时钟_连按_1
#define IDT_PRESS_2             5012 // 时钟_连按_2
#define IDT_PRESS_3             5013 // 时钟_连按_3
#define IDT_PRESS_4             5014 // 时钟_连按_4
#define IDT_PRESS_5             5015 // 时钟_连按_5
#define IDT_PRESS_6             5016 // 时钟_连按_6
#define IDT_PRESS_7             5017 // 时钟_连按_7
#define IDT_PRESS_8             5018 // 时钟_连按_8

#endif
