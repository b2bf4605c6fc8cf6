// The editor's fixed control and menu ids: layouts, handlers and FindWindow look-ups
// all use these numbers. They stay literal even where the toolkit's own standard ids
// have other values today.
#pragma once

namespace kvid {

// Controls
constexpr int kTitleImage = 10000;  // both title images
constexpr int kNotebook = 10001;
constexpr int kActiveChannelsLabel = 10002;
constexpr int kSourceTypeFilter = 10003;
constexpr int kSourceList = 10004;
constexpr int kSourceFilterLabel = 10005;
constexpr int kSourceNameFilter = 10006;
constexpr int kOK = 5100;
constexpr int kCancel = 5101;
constexpr int kStrictSyntax = 10009;
constexpr int kCheckSyntax = 10010;
constexpr int kUpdateProject = 10011;
constexpr int kStatusImage = 10012;
constexpr int kExpression = 10013;
constexpr int kLabel = 10014;  // every plain label
constexpr int kObjectTypeFilter = 10015;
constexpr int kObjectList = 10016;
constexpr int kObjectNameFilter = 10017;
constexpr int kChannelTypeFilter = 10018;
constexpr int kChannelList = 10019;
constexpr int kAnimatableOnly = 10020;
constexpr int kStartFrame = 10021;
constexpr int kEndFrameCheck = 10022;
constexpr int kEndFrame = 10023;
constexpr int kNthFrame = 10024;
constexpr int kSetKeyframes = 10025;
constexpr int kNoUpdate = 10026;
constexpr int kLazyUpdate = 10027;
constexpr int kPeriodicUpdate = 10028;
constexpr int kUpdateTime = 10029;
constexpr int kUpdateAllFrames = 10030;
constexpr int kFontName = 10031;
constexpr int kFontSize = 10032;
constexpr int kExternalEditor = 10033;
constexpr int kBrowse = 10034;
constexpr int kEditorName = 10035;
constexpr int kLazyObjectCache = 10036;
constexpr int kSocketList = 10037;
constexpr int kAddSocket = 10038;
constexpr int kRemoveSocket = 10039;
constexpr int kTextViewer = 10047;
constexpr int kSocketType = 10055;
constexpr int kSocketName = 10056;
constexpr int kSocketCancel = 10057;
constexpr int kSocketAdd = 10058;

// Menu items
constexpr int kMenuOpen = 5000;
constexpr int kMenuInsert = 10061;
constexpr int kMenuRevert = 10062;
constexpr int kMenuSave = 5003;
constexpr int kMenuSaveAs = 5004;
constexpr int kMenuCompile = 10066;
constexpr int kMenuCompileAs = 10067;
constexpr int kMenuUndo = 5007;
constexpr int kMenuRedo = 5008;
constexpr int kMenuCut = 5030;
constexpr int kMenuCopy = 5031;
constexpr int kMenuPaste = 5032;
constexpr int kMenuSelectAll = 5036;
constexpr int kMenuFind = 10075;
constexpr int kMenuLimitFunctions = 10077;     // first of the eight Functions submenus
constexpr int kMenuUtilityFunctions = 10084;   // last of them
constexpr int kMenuCreationFunctions = 10085;  // not in the menu bar
constexpr int kMenuManual = 10086;
constexpr int kMenuAbout = 5013;
constexpr int kMenuBugreport = 10088;

// Functions menu entries: this base plus the row of the template table.
constexpr int kFunctionBase = 30000;
constexpr int kFunctionLast = 30300;  // highest id the Functions handler takes

}  // namespace kvid
