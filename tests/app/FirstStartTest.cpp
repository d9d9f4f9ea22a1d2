// The first start of an installed front end copies the installed audit details
// into the per-user application folder, and never over the user's own file.
#include "app/FirstStart.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
void write(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}
QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(FirstStartTest, CopiesTheInstalledDefaultOnlyWhenMissing) {
    QTemporaryDir root;
    const QString share = root.filePath(QStringLiteral("share/vorquel-frontend"));
    const QString user = root.filePath(QStringLiteral("user"));
    QDir().mkpath(share);
    QDir().mkpath(user);
    const QStringList folders = {root.filePath(QStringLiteral("nothing-here")), share};
    write(share + QStringLiteral("/AuditDetails.dat"), "Default\nSite\n");
    QFile::setPermissions(share + QStringLiteral("/AuditDetails.dat"), QFileDevice::ReadOwner | QFileDevice::ReadOther);

    EXPECT_TRUE(app::copyDefaultFile(user, QStringLiteral("AuditDetails.dat"), folders));
    const QString copied = user + QStringLiteral("/AuditDetails.dat");
    EXPECT_EQ(read(copied), QByteArray("Default\nSite\n"));
    EXPECT_TRUE(QFile::permissions(copied) & QFileDevice::WriteOwner); // the audit rewrites it

    // The user's own file stays as it is.
    write(copied, "Mine\n");
    EXPECT_FALSE(app::copyDefaultFile(user, QStringLiteral("AuditDetails.dat"), folders));
    EXPECT_EQ(read(copied), QByteArray("Mine\n"));

    // Nothing installed: nothing made up (the start-up reports the missing file).
    const QString bare = root.filePath(QStringLiteral("bare"));
    QDir().mkpath(bare);
    EXPECT_FALSE(app::copyDefaultFile(bare, QStringLiteral("AuditDetails.dat"), {root.filePath(QStringLiteral("x"))}));
    EXPECT_FALSE(QFile::exists(bare + QStringLiteral("/AuditDetails.dat")));
}

TEST(FirstStartTest, PackageDataFolderBesideTheExecutableComesFirst) {
    const QStringList folders = app::defaultFileFolders(QStringLiteral("/opt/vq/bin"));
    ASSERT_FALSE(folders.isEmpty());
    EXPECT_EQ(folders.first(), QStringLiteral("/opt/vq/share/vorquel-frontend"));
}
