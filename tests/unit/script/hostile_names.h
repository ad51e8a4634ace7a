#pragma once
// Names a user can meet in the newer rows: titles and file names that hold the seed's own rows, its
// separators, Chinese, '%'.
namespace sk::script {

inline const char* const kHostileNames[] = {
    "y-1,2:3;",         "s-1,1:100;",       "J2-17,49:5;",  "@y-5,5:1;", "记事本 - Y-1,2:3;",
    "100% 完成 | 第1,2:3;", "a|b,c:d;e",       "wm-a|b,1|2:3;", "",         "%41",
    "j-65,0:1;j-66,0:1;",
};

}  // namespace sk::script
