// Audit folder and file names: safe path components, two-digit dates, the
// fixed stamp, and paths that stay inside the save folder.
#include "audit/Names.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each forbidden character becomes one underscore, so the six characters of the seventh case give
// six underscores. Dots are cut only at the end, together with trailing spaces: "../../etc" keeps
// its inner dots as ".._.._etc", while ".." has nothing left and falls back to "_", as blank input
// does. Reserved device names are matched without regard to case and up to the extension, so
// "nul.txt" is prefixed, but "CONSOLE" is not because the whole stem has to match.
TEST(AuditNames, SafeComponent) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"FG A", "FG A"},         {"Sub-station 3 (north)", "Sub-station 3 (north)"},
        {"MCC_1.2", "MCC_1.2"},   {"a/b", "a_b"},
        {"a\\b", "a_b"},          {"C:x", "C_x"},
        {"*?\"<>|", "______"},    {"tab\there", "tab_here"},
        {"..", "_"},              {".", "_"},
        {"", "_"},                {"   ", "_"},
        {"name...", "name"},      {"name. ", "name"},
        {"CON", "_CON"},          {"nul.txt", "_nul.txt"},
        {"com1", "_com1"},        {"LPT9", "_LPT9"},
        {"COMX", "COMX"},         {"CONSOLE", "CONSOLE"},
        {"../../etc", ".._.._etc"},
    };
    // The raw input is streamed into the failure message, since the expected text alone would not
    // tell which of several "_" results failed.
    for (const auto& c : cases)
        EXPECT_EQ(audit::safeComponent(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

// Only a folder name loses its trailing dots (Windows drops them): in a file
// name the cubicle is followed by more text and keeps them, so the template
// of "FG A." is "FG A..vqt".
TEST(AuditNames, TrailingDotsStayInFileNames) {
    // The same raw cubicle gives two results: folder is the path component, piece the start of a
    // file name. "CON." shows that the reserved name check applies to both, giving "_CON" and
    // "_CON.".
    const struct {
        const char* cubicle;
        const char* folder;
        const char* piece;
    } cases[] = {
        {"FG A", "FG A", "FG A"}, {"FG A.", "FG A", "FG A."}, {"FG A...", "FG A", "FG A..."},
        {"a/b.", "a_b", "a_b."},  {"CON.", "_CON", "_CON."},  {"", "_", "_"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cubicle);
        audit::NameFields f;
        f.site = f.reason = f.subStation = f.mcc = QStringLiteral("x");
        f.cubicle = QString::fromLatin1(c.cubicle);
        // The serial also sits inside a file name, so its dot survives: "123." gives "_123._" in
        // the names below.
        f.serial = QStringLiteral("123.");
        f.year = QStringLiteral("2024");
        f.month = f.day = QStringLiteral("1");
        f.saveFolder = QStringLiteral("/save");
        const audit::AuditNames n = audit::formNames(f, QDateTime(QDate(2024, 1, 1), QTime(8, 0)));
        const QString folder = QString::fromLatin1(c.folder), piece = QString::fromLatin1(c.piece);
        // The one-digit month and day "1" are padded in the date folder, giving "20240101 x".
        EXPECT_EQ(n.cubicleFolder, QStringLiteral("/save/x/20240101 x/x/x/") + folder + u'/');
        EXPECT_EQ(audit::templatePath(QStringLiteral("/t"), f.cubicle),
                  QStringLiteral("/t/") + piece + QStringLiteral(".vqt"));
        EXPECT_EQ(n.originalName(),
                  piece + QStringLiteral("_123._[2024-01-01 08_00_00]_Settings_Original.set"));
        // The uploaded name carries no time stamp, so it depends on the cubicle and serial alone.
        EXPECT_EQ(n.uploadedName(), piece + QStringLiteral("_123._Settings_Uploaded.set"));
    }
}

TEST(AuditNames, FormedNames) {
    audit::NameFields f;
    f.site = QStringLiteral("Site A");
    f.reason = QStringLiteral("Reason");
    f.subStation = QStringLiteral("Sub A");
    f.mcc = QStringLiteral("MCC A");
    f.cubicle = QStringLiteral("FG A");
    f.serial = QStringLiteral("NONE");
    // These three text fields make the date of the folder and results names, while the QDateTime
    // passed to formNames makes the stamp in the file names. Here both are 7 May 2024.
    f.year = QStringLiteral("2024");
    f.month = QStringLiteral("5");
    f.day = QStringLiteral("7");
    f.saveFolder = QStringLiteral("/save");
    // The time 9:05:03 becomes "09_05_03": two digits each, with underscores because Windows file
    // names cannot hold a colon.
    const audit::AuditNames n = audit::formNames(f, QDateTime(QDate(2024, 5, 7), QTime(9, 5, 3)));
    EXPECT_EQ(n.resultsFileName, QStringLiteral("20240507 Reason.csv"));
    EXPECT_EQ(n.siteVisitFolder, QStringLiteral("/save/Site A/20240507 Reason/"));
    EXPECT_EQ(n.cubicleFolder, QStringLiteral("/save/Site A/20240507 Reason/Sub A/MCC A/FG A/"));
    EXPECT_EQ(n.originalName(), QStringLiteral("FG A_NONE_[2024-05-07 09_05_03]_Settings_Original.set"));
    EXPECT_EQ(n.afterAuditName(), QStringLiteral("FG A_NONE_[2024-05-07 09_05_03]_Settings_AfterAudit.set"));
    EXPECT_EQ(n.eventsName(), QStringLiteral("FG A_NONE_[2024-05-07 09_05_03]_Events.xls"));
    EXPECT_EQ(n.faultsName(), QStringLiteral("FG A_NONE_[2024-05-07 09_05_03]_Faults.xls"));
    EXPECT_EQ(n.recordingName(), QStringLiteral("FG A_NONE_[2024-05-07 09_05_03]_Rec.log"));
    EXPECT_EQ(n.uploadedName(), QStringLiteral("FG A_NONE_Settings_Uploaded.set"));
    EXPECT_EQ(n.verifyName(), QStringLiteral("FG A_NONE_Settings_Verify.set"));
    // The template folder is given with its slash here and without it in the test above; both must
    // yield a single separator.
    EXPECT_EQ(audit::templatePath(QStringLiteral("/templates/"), QStringLiteral("FG A")), QStringLiteral("/templates/FG A.vqt"));

    // Hostile fields: every name stays one component, every path inside.
    f.site = QStringLiteral("../../..");
    f.reason = QStringLiteral("x/../../y");
    f.subStation = QStringLiteral("..");
    f.mcc = QStringLiteral("C:\\Windows");
    f.cubicle = QStringLiteral("../outside");
    f.serial = QStringLiteral("12/34");
    const audit::AuditNames h = audit::formNames(f, QDateTime(QDate(2024, 5, 7), QTime(9, 5, 3)));
    EXPECT_TRUE(audit::liesInside(h.cubicleFolder + h.originalName(), QStringLiteral("/save")));
    EXPECT_TRUE(audit::liesInside(h.siteVisitFolder + h.resultsFileName, QStringLiteral("/save")));
    // The sample path has five components below /save and seven slashes. A separator let through
    // from any field would raise the count, which the inside check alone would not notice.
    EXPECT_EQ(h.cubicleFolder.count(u'/'), QStringLiteral("/save/a/b/c/d/e/").count(u'/'));
    EXPECT_FALSE(h.resultsFileName.contains(u'/'));
    EXPECT_FALSE(h.originalName().contains(u'/'));
    EXPECT_TRUE(audit::liesInside(audit::templatePath(QStringLiteral("/t"), f.cubicle), QStringLiteral("/t")));
    // The path begins with the text "/save/" yet resolves to /etc, so comparing prefixes without
    // resolving ".." would wrongly accept it.
    EXPECT_FALSE(audit::liesInside(QStringLiteral("/save/../etc"), QStringLiteral("/save")));
}

} // namespace
