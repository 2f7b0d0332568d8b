#include "Tungumal.h"

#include "framework/Localization.h"

namespace Tungumal {
namespace {

// One cached answer per constant, valid while the lookup's table is the one it was read from.
struct CachedText {
    int generation = -1;
    QString text;
};

inline QString cached(CachedText& slot, const char* key, const char* english) {
    const int current = framework::generation();
    if (slot.generation != current) {
        slot.text = framework::localizedString(QString::fromLatin1(key), QString::fromLatin1(english));
        slot.generation = current;
    }
    return slot.text;
}

// The constants: name and English text.
#define TUNGUMAL_TEXTS(X) \
    X(kAboutEyk, "About Eyk") \
    X(kAdding, "Adding") \
    X(kAddPersonMenu, "Add Person") \
    X(kAddRecord, "Add record") \
    X(kAddressBook, "Address Book") \
    X(kAncestorReport, "Ancestor Report") \
    X(kAncestors, "Ancestors") \
    X(kAncestortree, "Ancestor Tree") \
    X(kApr, "Apr") \
    X(kApril, "April") \
    X(kAug, "Aug") \
    X(kAugust, "August") \
    X(kBaptism, "Baptism") \
    X(kBirth, "Birth") \
    X(kBirthday, "Birth day") \
    X(kBirthdays, "Birthdays") \
    X(kBirthPlace, "Place of birth") \
    X(kBirthYear, "Year of birth") \
    X(kBuried, "Buried") \
    X(kCallsToPersonList, "Calls to person list") \
    X(kCancel, "Cancel") \
    X(kCantConnectToDatabase, "Can't connect to database, file could be damaged.  Quitting...") \
    X(kCantCreateDatabase, "Can't create database, Quitting...") \
    X(kCantCreateTable, "Can't create table") \
    X(kChangedByAnotherProgram, "Another program has changed this since it was read, so it was not saved. The form now shows what the file holds, with your own changes kept over it: OK saves them, Cancel leaves the file as it is.") \
    X(kChildren, "Children") \
    X(kChoose, "Choose") \
    X(kChooseGedcomFile, "Choose gedcom file") \
    X(kChooseLindvarDatabase, "Choose Lindvar database file") \
    X(kChoosePicture, "Choose Picture") \
    X(kClose, "Close") \
    X(kCloseWindow, "Close Window") \
    X(kCopy, "Copy") \
    X(kCopyright, "Copyright (c) Lindvar Software") \
    X(kCreateFamily, "Create Family") \
    X(kCut, "Cut") \
    X(kDatabase, "Database") \
    X(kDay, "Day") \
    X(kDayOfDeath, "Day of death") \
    X(kDayOfDivorce, "Day of divorce") \
    X(kDayOfMarriage, "Day of marriage") \
    X(kDeath, "Death") \
    X(kDec, "Dec") \
    X(kDeceased, "Deceased") \
    X(kDecember, "December") \
    X(kDecendanttree, "Descendant tree") \
    X(kDelete, "Delete") \
    X(kDelPerson, "Delete person") \
    X(kDelrecord, "Delete record") \
    X(kDescendantReport, "Descendant Report") \
    X(kdescendants, "Descendants") \
    X(kDisplaynames, "Display names :") \
    X(kDivorced, "Divorced") \
    X(kDropHere, "Drop here") \
    X(kEdit, "Edit") \
    X(kEditMenu, "Edit") \
    X(kEducation, "Education") \
    X(kEmail, "E-Mail") \
    X(kEmptyList, "Empty list") \
    X(kEncoding, "Encoding") \
    X(kEveryone, "Everyone") \
    X(kExportGedcom, "Export Gedcom") \
    X(kEykVersion, "Eyk Version 4.71.0") \
    X(kFamilies, "Families") \
    X(kFamily, "Family") \
    X(kFamilyTree, "Family Tree") \
    X(kFather, "Father") \
    X(kFatherOrMother, "father or mother to person") \
    X(kFeb, "Feb") \
    X(kFebruary, "February") \
    X(kFileMenu, "File") \
    X(kFileOpenMenu, "Open") \
    X(kFind, "Find") \
    X(kFindEverything, "Find everything") \
    X(kFindHeadOfFamily, "Find Head Of Family") \
    X(kFinishedReadingList, "Finished reading list") \
    X(kFirstName, "Firstname") \
    X(kFirstnameLastname, "First Name Last Name") \
    X(kFoundCommonRelative, "Found common relative") \
    X(kFrom, "From") \
    X(kFullNameAndBirthplace, "Fullname and Birthplace") \
    X(kFullnameAndBirthYear, "Fullname and Birth year") \
    X(kGedcomFile, "Gedcom file") \
    X(kGedcomFileNotWritten, "The Gedcom file could not be written.") \
    X(kGedcomLineTooLong, "Line %1 is longer than %2 and is not read: a GEDCOM line holds at most 255 characters.") \
    X(kGedcomNoRecords, "No person, family, note or source was read in the chosen encoding: nothing was imported.") \
    X(kGenerations, "Generations") \
    X(kGrandchildren, "Grandchildren") \
    X(kGrandparents, "Grandparents") \
    X(kGraphicTreeViewer, "Graphic Tree Viewer") \
    X(kGsmNumber, "Mobile Phonenumber") \
    X(kHeight, "Height") \
    X(kImportFromAdressBook, "Import from Address Book") \
    X(kImportGedcomFile, "Import gedcom file") \
    X(kInformation, "Information") \
    X(kis, "is") \
    X(kJan, "Jan") \
    X(kJanuary, "January") \
    X(kJob, "Job") \
    X(kJul, "Jul") \
    X(kJuly, "July") \
    X(kJun, "Jun") \
    X(kJune, "June") \
    X(kJustAmomentWorking, "Just a moment, working....") \
    X(kLastName, "Lastname") \
    X(kLastNameFirstName, "Last Name, First Name") \
    X(kLindvarSoftware, "Lindvar Software") \
    X(kLine, "Line") \
    X(kLinecount, "Line count") \
    X(kListAllItems, "List all items") \
    X(kLiving, "Living") \
    X(kMaidenName, "Maiden name") \
    X(kMainPicture, "Main picture") \
    X(kMakeNewDatabase, "Make new database") \
    X(kMakeWebSite, "Make Website") \
    X(kMakingThemAllTakesLong, "Making them all takes a long time") \
    X(kMar, "Mar") \
    X(kMarch, "March") \
    X(kMarriages, "Marriages") \
    X(kMay, "May") \
    X(kMedia, "Media") \
    X(kMemo, "Memo") \
    X(kMonth, "Month") \
    X(kMother, "Mother") \
    X(kName, "Name") \
    X(kNameOfSoftware, "Eyk") \
    X(kNewDatabaseFromGedcomFile, "New Database From Gedcom File") \
    X(kNewDatabaseMenu, "New Database") \
    X(kNewLindvarDatabaseMenu, "New Lindvar Database") \
    X(kNewPerson, "New person") \
    X(kNickname, "Nickname") \
    X(kNobilityTitle, "Nobility title") \
    X(kNoCommonRelativeFound, "No common relative found") \
    X(kNoSpouse, "No spouse registered") \
    X(kNotFound, "Not found") \
    X(kNothing, "") \
    X(kNov, "Nov") \
    X(kNovember, "November") \
    X(kOct, "Oct") \
    X(kOctober, "October") \
    X(kOk, "OK") \
    X(kOtherMenu, "Other") \
    X(kPagesToPrint, "The tree makes %1 pages") \
    X(kParents, "Parents") \
    X(kParentLoopsDropped, "%1 parent links were left out: each would have made a person their own ancestor.") \
    X(kPaste, "Paste") \
    X(kPeopleGridColumns, "People Grid Columns :") \
    X(kPerson, "Person") \
    X(kPersonMenu, "Person") \
    X(kPersons, "People") \
    X(kPersonsInTree, "Persons in tree") \
    X(kPhoneNumber, "Telephone number") \
    X(kPickADirectoryTostoreFilesIn, "Pick a directory to store files in") \
    X(kPicture, "Picture") \
    X(kPicturesToSave, "The tree makes %1 pictures") \
    X(kPlace, "Place") \
    X(kPlaceofdeath, "Place of death") \
    X(kPlaces, "Places") \
    X(kPoints, "Points") \
    X(kPreferences, "Preferences") \
    X(kPrint, "Print") \
    X(kPrintingPage, "Printing page %1 of %2") \
    X(kQuit, "Quit") \
    X(kReadingLine, "Reading line") \
    X(kReliability, "Reliability") \
    X(kRemove, "Remove") \
    X(kReplace, "Replace") \
    X(kReplaceFile, "%1 already exists. Replace it?") \
    X(kReplaceFileDetail, "The imported family takes its place when the import is complete, and what the file holds now is lost.") \
    X(kReportCouldNotBePrinted, "The report could not be printed") \
    X(kResidency, "Residence") \
    X(kResidencyFrom, "Residency from") \
    X(kResidencySearch, "Residency Search") \
    X(kResidencyTo, "Residency To") \
    X(kSave, "Save") \
    X(kSaveAs, "Save as") \
    X(kSavePicture, "Save Picture") \
    X(kSavingRecord, "Saving record") \
    X(kSavingTile, "Saving tile %1 of %2") \
    X(kSearch, "Search") \
    X(kSelectAll, "Select All") \
    X(kSend, "Send") \
    X(kSep, "Sep") \
    X(kSeptember, "September") \
    X(kSetActivePersonasFather, "Set active person as father") \
    X(kSetActivePersonAsMother, "Set active person as mother") \
    X(ksetActivepersonasSpouse, "Set Active person as spouse") \
    X(kSetMarkedPersonAsFather, "Set marked person as father") \
    X(kSetMarkedPersonAsMother, "Set marked person as mother") \
    X(kSex, "Sex") \
    X(kSiblings, "Siblings") \
    X(kSomePicturesCouldNotBeSaved, "Some pictures could not be saved") \
    X(kSource, "Source") \
    X(kSources, "Sources") \
    X(kSourceSearch, "Source Search") \
    X(kSpouse, "Spouse") \
    X(kSpouses, "Spouses") \
    X(kStop, "Stop") \
    X(kStopRun, "Stop run") \
    X(kSuffix, "Suffix") \
    X(kText, "Text") \
    X(kThisOperationOverwritesInformation, "This operation overwrites information") \
    X(kThisOperationWillTakeaFewMinutes, "This operation will take a few minutes") \
    X(kTime, "Time") \
    X(kTo, "To") \
    X(kTrace, "Trace") \
    X(ktree, "Tree") \
    X(kTreeCouldNotBePrinted, "The tree could not be printed") \
    X(kUnknown, "Unknown") \
    X(kUrl, "Url") \
    X(kView, "View") \
    X(kWeddingday, "Weddingday") \
    X(kWhenDatabaseOpens, "When database opens :") \
    X(kWidth, "Width") \
    X(kWindows1252, "Windows-1252") \
    X(kYear, "Year") \
    X(kYouCanNotUndoThisOperation, "You can not undo this operation")

} // namespace

#define TUNGUMAL_DEFINE(name, english) \
    QString name() { \
        static CachedText slot; \
        return cached(slot, "Tungumal." #name, english); \
    }
TUNGUMAL_TEXTS(TUNGUMAL_DEFINE)
#undef TUNGUMAL_DEFINE

const std::vector<std::pair<const char*, const char*>>& allTexts() {
#define TUNGUMAL_ENTRY(name, english) {"Tungumal." #name, english},
    static const std::vector<std::pair<const char*, const char*>> texts = {TUNGUMAL_TEXTS(TUNGUMAL_ENTRY)};
#undef TUNGUMAL_ENTRY
    return texts;
}

} // namespace Tungumal
