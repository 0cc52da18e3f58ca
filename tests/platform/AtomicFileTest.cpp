/*
 * Tests WriteFileAtomically on file modes. A new file must get the mode that the process umask
 * gives, while a second thread keeps creating probe files and checks that they get the same mode,
 * so the umask stays fixed during every write. Replacing an existing file must keep its mode and
 * leave no temporary file behind.
 */
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

mode_t modeOf(const QByteArray &path)
{
    struct stat st {};
    // Returns only the permission bits, or 0 when stat fails, which never equals an expected mode.
    return ::stat(path.constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}  // namespace

// Files that another thread creates while new files are written keep the
// process's umask: the writer never changes it, not even for a moment.
TEST(AtomicFile, NewFilesFollowTheUmaskWithoutChangingItForOtherThreads)
{
    QTemporaryDir dir;
    // With umask 027, a file created with 0666 gets 0666 & ~027 = 0640, the mode both the writer
    // and the probe thread expect.
    const mode_t previous = ::umask(027);
    std::atomic<bool> done = false;
    int wrongModes = 0;
    std::thread other([&] {
        const QByteArray probe = QFile::encodeName(dir.filePath(QStringLiteral("probe")));
        while (!done) {
            // Each probe is created with 0666 and checked through its descriptor, so any moment
            // with another umask shows up as a mode other than 0640.
            const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (fd >= 0) {
                struct stat st {};
                if (::fstat(fd, &st) == 0 && (st.st_mode & 07777) != 0640)
                    ++wrongModes;
                ::close(fd);
            }
            ::unlink(probe.constData());
        }
    });
    bool allWritten = true;
    for (int i = 0; i < 400; ++i) {
        const QString path = dir.filePath(QStringLiteral("f%1").arg(i));
        // The call comes before &&, so every write runs even after an earlier one has failed.
        allWritten = WriteFileAtomically(path, "x") && allWritten;
        EXPECT_EQ(modeOf(QFile::encodeName(path)), mode_t(0640));
    }
    done = true;
    other.join();
    ::umask(previous);
    EXPECT_TRUE(allWritten);
    EXPECT_EQ(wrongModes, 0);
}

TEST(AtomicFile, ReplacedFileKeepsItsModeAndNoTemporaryStaysBehind)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep"));
    ASSERT_TRUE(WriteFileAtomically(path, "one"));
    // The mode is changed after the first write, so the second write has to carry 0600 over to the
    // replaced file.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    ASSERT_TRUE(WriteFileAtomically(path, "two"));
    EXPECT_EQ(modeOf(QFile::encodeName(path)), mode_t(0600));
    // Only the target may be left in the folder after two writes.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep")});
}
