/*
 * Checks how a firmware revision is looked up in two rule files and turned into a result. Each
 * case writes its files into a temporary program folder and calls checkVersion once. The
 * revision's row in the first file gives the upgrade revision or XX for none; with XX, the row's
 * code is looked up in the second file for its text. The result carries the values found so far,
 * the log lines and a failed flag, so a case can stop at any stage. The field splitter, the error
 * texts and the shipped files are tested separately.
 */
#include "audit/VersionCheck.h"
#include "support/Printers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using audit::checkVersion;

const QString kTitle = QStringLiteral("Vorquel Revision Rules,,");

// A revision rule file: the title, the rows, then filler rows up to `lines`.
QStringList revisionRules(const QStringList& rows, int lines = 26, const QString& title = kTitle) {
    QStringList out{title};
    out << rows;
    // The title counts towards the total: with four rows, 21 filler rows make 26 lines. Rows
    // beyond the limit are not cut off. The names z0, z1 and so on match no revision used in the
    // cases.
    for (int n = 0; out.size() < lines; ++n)
        out << QStringLiteral("z%1,XX,99").arg(n);
    return out;
}

// A rule code file: title, header, the rows, then "Reserved" rows up to `lines`.
QStringList ruleCodes(const QStringList& rows, int lines = 101) {
    QStringList out{QStringLiteral("Vorquel Rule Codes,"), QStringLiteral("Code,Description")};
    out << rows;
    // Numbering starts at 50 to stay clear of the codes 00, 02 and 002 given in the cases.
    for (int n = 50; out.size() < lines; ++n)
        out << QStringLiteral("%1,Reserved").arg(n);
    return out;
}

// An empty third field belongs to a row with an upgrade; a row with XX carries a code instead. The
// blanks in " XX " check that fields are trimmed.
const QStringList kRows{
    QStringLiteral("3e,5c,"),
    QStringLiteral("2e, XX ,02"),
    QStringLiteral("5c,XX,00"),
    QStringLiteral("4a,5d,"),
};
// The row "002" stands before "02", so a search that matched part of a field would stop at the
// wrong one. The extra third field after the quoted text must be ignored.
const QStringList kCodes{
    QStringLiteral("00,Latest software release installed"),
    QStringLiteral("002,Not this one"),
    QStringLiteral("02,\"Latest for this hardware, \"\"gen 2\"\" boards\",extra"),
};

struct Case {
    const char* name;
    QStringList rules; // empty: no file
    QStringList codes; // empty: no file
    QString revision;
    QString current, upgrade, code, text;
    QStringList log;
    bool failed;
};

class VersionCheck : public ::testing::TestWithParam<Case> {};

TEST_P(VersionCheck, ReadsTheRuleFiles) {
    const Case& c = GetParam();
    QTemporaryDir dir;
    // The rule files are expected in a subfolder of the program folder, and opening a file does
    // not create its folder.
    ASSERT_TRUE(QDir(dir.path()).mkdir(audit::kRuleFilesFolder));
    auto write = [&](const QString& name, const QStringList& lines) {
        if (lines.isEmpty())
            return;
        QFile f(dir.filePath(audit::kRuleFilesFolder + u'/' + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The final line break ends the last line and does not count as another one: 26 entries
        // are accepted as 26 lines.
        f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    };
    write(audit::kRevisionRulesFile, c.rules);
    write(audit::kRuleCodesFile, c.codes);

    const audit::VersionResult r = checkVersion(dir.path(), c.revision);
    EXPECT_EQ(r.currentRevision, c.current);
    EXPECT_EQ(r.upgradeRevision, c.upgrade);
    EXPECT_EQ(r.ruleCode, c.code);
    EXPECT_EQ(r.ruleText, c.text);
    EXPECT_EQ(r.log, c.log);
    // A file that is readable but has the wrong title or line count, or does not list the
    // revision, is explained in the log and leaves failed false. The flag is set when a file is
    // absent, a row lacks its code, the code has no row, or no revision was given.
    EXPECT_EQ(r.failed, c.failed);
}

const QString cur = QStringLiteral("Current Software Revision: ");
const QString upg = QStringLiteral("Upgrade Software Revision: ");
const QString cannot = QStringLiteral("Software cannot be upgraded at this time!");
const QString na = QStringLiteral("NA");

// The expected values show how far each case got. A bad line count or title leaves even the
// current revision empty, whereas an unlisted revision is reported with its current value. In
// RowWithoutCode the row ends after XX, so the check fails before the "cannot be upgraded" line is
// logged and the code stays NA.
INSTANTIATE_TEST_SUITE_P(
    Files, VersionCheck,
    ::testing::Values(
        Case{"TwentyFiveLines", revisionRules(kRows, 25), ruleCodes(kCodes), "Rev 3e", "", "", na, na,
             {"Revision rule file line-count not matching!"}, false},
        Case{"WrongTitle", revisionRules(kRows, 26, "Revision Rules,,"), ruleCodes(kCodes), "Rev 3e", "", "",
             na, na, {"Not a Vorquel revision rules file!"}, false},
        Case{"UpgradePossible", revisionRules(kRows), ruleCodes(kCodes), "Rev 3e", "3e", "5c", "", na,
             {cur + "3e", upg + "5c"}, false},
        // The code's row is found by its whole first field ("002" is another
        // code), and its quoted text keeps its comma and quotes.
        Case{"NoUpgradeWithCodeText", revisionRules(kRows), ruleCodes(kCodes), "Rev 2e", "2e", "XX", "02",
             "Latest for this hardware, \"gen 2\" boards",
             {cur + "2e", upg + "XX", cannot, "Code 02: Latest for this hardware, \"gen 2\" boards"}, false},
        Case{"HundredLineCodeFile", revisionRules(kRows), ruleCodes(kCodes, 100), "Rev 2e", "2e", "XX", "02", na,
             {cur + "2e", upg + "XX", cannot, "Rule code file line-count not matching!"}, false},
        Case{"RevisionNotListed", revisionRules(kRows), ruleCodes(kCodes), "Rev 7z", "7z", "", na, na,
             {cur + "7z", "Revision 7z not found in revision rule file!"}, false},
        // "5c" first appears inside the 3e row; its own row comes later.
        Case{"RevisionInsideAnotherRow", revisionRules(kRows), ruleCodes(kCodes), "Rev 5c", "5c", "XX", "00",
             "Latest software release installed",
             {cur + "5c", upg + "XX", cannot, "Code 00: Latest software release installed"}, false},
        // "5d" only appears as the upgrade of another row.
        Case{"RevisionOnlyAsAnUpgrade", revisionRules(kRows), ruleCodes(kCodes), "Rev 5d", "5d", "", na, na,
             {cur + "5d", "Revision 5d not found in revision rule file!"}, false},
        Case{"NoRevisionFile", {}, ruleCodes(kCodes), "Rev 3e", "", "", na, na, {}, true},
        Case{"NoCodeFile", revisionRules(kRows), {}, "Rev 2e", "2e", "XX", "02", na,
             {cur + "2e", upg + "XX", cannot}, true},
        Case{"CodeNotInCodeFile", revisionRules({"2e,XX,7x"}), ruleCodes(kCodes), "Rev 2e", "2e", "XX", "7x", na,
             {cur + "2e", upg + "XX", cannot}, true},
        Case{"RowWithoutCode", revisionRules({"2e,XX"}), ruleCodes(kCodes), "Rev 2e", "2e", "XX", na, na,
             {cur + "2e", upg + "XX"}, true},
        Case{"NoRevisionField", revisionRules(kRows), ruleCodes(kCodes), "", "", "", na, na, {}, true}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// The two texts differ on purpose in this check: the log line speaks of "rule files", the box of
// "file". Both name the folder with native separators.
TEST(VersionCheckErrors, NameTheProgramFolder) {
    const audit::VersionCheckError e = audit::versionCheckError(QStringLiteral("/opt/vq"));
    const QString folder = QDir::toNativeSeparators(QStringLiteral("/opt/vq"));
    EXPECT_EQ(e.logLine, "Version-Check Error: Ensure rule files can be located at \"" + folder + "\"");
    EXPECT_EQ(e.boxText, "Version-Check Error: Ensure file can be located at \"" + folder + "\"");
    EXPECT_EQ(e.caption, "Error");
}

TEST(CsvFields, SplitLikeASpreadsheetWrites) {
    // Blanks around an unquoted field or outside the quotes are dropped, while those inside quotes
    // stay: 01, " x " ,z gives " x " as second field. A quote in the middle of an unquoted field
    // is an ordinary character, and an unclosed one runs to the end of the line. An empty line
    // yields one empty field, not an empty list, so the first field can be read without a size
    // check.
    const struct {
        QString line;
        QStringList fields;
    } cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {" a , b ,", {"a", "b", ""}},
        {"01,\"x, y\"", {"01", "x, y"}},
        {"01, \" x \" ,z", {"01", " x ", "z"}},
        {"\"say \"\"hi\"\"\",2", {"say \"hi\"", "2"}},
        {"a\"b,c", {"a\"b", "c"}},
        {"\"open, never closed", {"open, never closed"}},
        {"", {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(audit::csvFields(c.line), c.fields) << c.line.toStdString();
}

// The files the build puts beside the program answer for every revision the
// program knows.
TEST(ShippedRuleFiles, CoverEveryKnownRevision) {
    // The single candidate is the folder above the one the test program runs from, so the test
    // depends on where the build places the two.
    const QString home =
        audit::ruleFilesHome({QCoreApplication::applicationDirPath() + QStringLiteral("/..")});
    for (const char* rev : {"2d", "2e", "3d", "3e", "5a", "5c", "00"}) {
        const audit::VersionResult r = checkVersion(home, QStringLiteral("Rev ") + QLatin1String(rev));
        EXPECT_FALSE(r.failed) << rev;
        EXPECT_EQ(r.currentRevision, QLatin1String(rev));
        // Two characters fit both a revision such as 5c and the mark XX; an empty value would mean
        // that the row was not found.
        EXPECT_EQ(r.upgradeRevision.size(), 2) << rev;
        // Without an upgrade the user needs a reason, so the code must have led to a text. With an
        // upgrade the code field has to be empty.
        if (r.upgradeRevision == QStringLiteral("XX"))
            EXPECT_NE(r.ruleText, QStringLiteral("NA")) << rev;
        else
            EXPECT_TRUE(r.ruleCode.isEmpty()) << rev;
    }
}

} // namespace
