/*
 * Ties names in the code to entries in the language files, so that callers hand Texts::text() or
 * Texts::format() a name instead of a bare number. The number is the link between the two: if it
 * is changed here alone, the lookup finds another text or shows "#" and the number. The constants
 * are inline, so any number of source files can include them.
 */
#pragma once
// Names for the numbered texts of the language sets (data/lang), given once. The prompts of the
// desktop program's commands carry the commands' numbers and are named there (gui/app/CommandIds.h).

namespace TextId {
// One text carries several fields that are told apart by position, so a translation has to keep
// their order and every line break between them.
inline constexpr int documenttemplate = 128;  // fields split by "\n": title, name, filter, extension ...
inline constexpr int notword = 129;
inline constexpr int availableword = 130;
inline constexpr int languagename = 131;
inline constexpr int applicationtitle = 57344;
inline constexpr int middlec = 57645;
inline constexpr int pitchnames = 57646;
inline constexpr int noplayerchosen = 57648;
inline constexpr int nosequencerchosen = 57649;
inline constexpr int cannotexecute = 57650;
inline constexpr int stylefilter = 57651;
inline constexpr int nostyleloaded = 57652;
// The numbers have gaps, here after 57652, so a name's number cannot be worked out from its
// neighbour's.
inline constexpr int notavalidstyle = 57654;
inline constexpr int openstylefirst = 57655;
inline constexpr int extractionfailed = 57656;
inline constexpr int loadtrack = 57657;
inline constexpr int savetomidifile = 57658;
inline constexpr int styleisempty = 57659;
inline constexpr int notrackextracted = 57660;
inline constexpr int extracted = 57661;
inline constexpr int cannotcreatestyle = 57662;
inline constexpr int loadingmidifiles = 57663;
// Another gap: the number before is 57663. A new name needs the number its text has in the
// language files.
inline constexpr int convertingtostyle = 57672;
inline constexpr int styleupdated = 57673;
inline constexpr int cannotrenamestyle = 57674;
inline constexpr int stylerenamed = 57675;
inline constexpr int styleinitialized = 57676;
inline constexpr int copyingfailed = 57677;
inline constexpr int replacefile = 57678;
inline constexpr int backuprestored = 57679;
inline constexpr int filecount = 57682;
inline constexpr int recentupdate = 57683;
inline constexpr int stylefilename = 57684;
inline constexpr int nofileloaded = 57685;
inline constexpr int midioptimizedfor = 57686;
inline constexpr int stylefilesize = 57687;
inline constexpr int styletoolarge = 57688;
inline constexpr int stylepropertieslabel = 57689;
inline constexpr int midifileslabel = 57690;
inline constexpr int confirmrenumber = 57693;
inline constexpr int variantfilter = 57694;
inline constexpr int examplelead = 57695;
inline constexpr int checkcounts = 57698;
inline constexpr int confirmremovecontrollers = 57710;
inline constexpr int confirmremoveprograms = 57711;
inline constexpr int allfilesok = 57712;
inline constexpr int checkheading = 57713;
inline constexpr int confirmreplacenotes = 57714;
inline constexpr int cannotopenformodification = 57715;
inline constexpr int replacementfilter = 57716;
inline constexpr int replacemententry = 57717;
inline constexpr int cannotmodifystyle = 57718;
inline constexpr int measurecount = 57719;
// Stands apart from the run above. Like all of these it keeps to the nine digits that TextSet
// accepts for a number.
inline constexpr int notavariantfile = 59142;
}  // namespace TextId
