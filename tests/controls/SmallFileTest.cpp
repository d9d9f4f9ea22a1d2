#include "controls/SmallFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(SmallFile, ReadsUpToTheLimitAndNoFurther) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.dat"));
    EXPECT_TRUE(ctl::readSmallFile(path).missing());
    EXPECT_FALSE(ctl::readSmallFile(path).error.isEmpty());

    write(path, QByteArray(ctl::kSmallFileLimit, 'a'));
    ctl::SmallFile at = ctl::readSmallFile(path);
    ASSERT_TRUE(at.read());
    EXPECT_EQ(at.bytes.size(), ctl::kSmallFileLimit);

    write(path, QByteArray(ctl::kSmallFileLimit + 1, 'a'));
    const ctl::SmallFile over = ctl::readSmallFile(path);
    EXPECT_EQ(over.state, ctl::SmallFile::State::Unreadable);
    EXPECT_EQ(over.error, QStringLiteral("It is larger than 64 KiB"));
    EXPECT_TRUE(over.bytes.isEmpty());
}

TEST(SmallFile, LinesAsWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.dat"));
    struct Case {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"\n", {""}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"\xEF\xBB\xBF" "Site\n", {"Site"}},
        {"M\xC3\xBCnchen\n", {QStringLiteral("M\u00FCnchen")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        write(path, c.bytes);
        EXPECT_EQ(ctl::readSmallFile(path).lines(), c.lines);
    }
}
