// The file writer against each kind of target, each case in a scratch
// folder of its own: what the folder holds afterwards (names, kinds, modes,
// contents, no stray temporary) and the error.
#include "files/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "files/system_calls.h"

namespace {

const std::string NEW_TEXT = "<svg>the new template</svg>\n";

// A fresh folder under /tmp, removed with everything in it at the end.
struct Scratch {
    std::string path;
    Scratch() {
        char name[] = "/tmp/cwcalc-files-XXXXXX";
        path = mkdtemp(name);
    }
    ~Scratch() { EXPECT_EQ(std::system(("rm -rf '" + path + "'").c_str()), 0); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

// The names in a folder, dot files included, sorted.
std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> found;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                found.push_back(name);
            }
        }
        closedir(dir);
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::string contents(const std::string& path) {
    std::string text;
    const int fd = open(path.c_str(), O_RDONLY);
    char buffer[4096];
    for (ssize_t n; fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    if (fd >= 0) {
        close(fd);
    }
    return text;
}

void write_text(const std::string& path, const std::string& text, mode_t mode = 0644) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    chmod(path.c_str(), mode);
}

struct stat status_of(const std::string& path) {
    struct stat status {};
    lstat(path.c_str(), &status);
    return status;
}

// A symbolic link at path that leads to target.
void link_to(const std::string& target, const std::string& path) {
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0) << path;
}

int write_new(const std::string& path) {
    return cwcalc::write_file(path.c_str(), NEW_TEXT.data(), NEW_TEXT.size()).system_error;
}

class FileWriter : public ::testing::Test {
  protected:
    void SetUp() override { old_mask = umask(022); }
    void TearDown() override { umask(old_mask); }
    mode_t old_mask = 0;
};

TEST_F(FileWriter, NewAndRegularFiles) {
    {
        const Scratch s;
        ASSERT_EQ(write_new(s / "can.svg"), 0);
        EXPECT_EQ(contents(s / "can.svg"), NEW_TEXT);
        EXPECT_EQ(status_of(s / "can.svg").st_mode & 07777, 0644U);  // 0666 less the umask
        EXPECT_EQ(names_in(s.path), std::vector<std::string>{"can.svg"});
    }
    {
        // An existing file is replaced in one step (a new inode) and keeps
        // its mode.
        const Scratch s;
        write_text(s / "can.svg", "old", 0600);
        const ino_t before = status_of(s / "can.svg").st_ino;
        ASSERT_EQ(write_new(s / "can.svg"), 0);
        EXPECT_EQ(contents(s / "can.svg"), NEW_TEXT);
        EXPECT_EQ(status_of(s / "can.svg").st_mode & 07777, 0600U);
        EXPECT_NE(status_of(s / "can.svg").st_ino, before);
        EXPECT_EQ(names_in(s.path), std::vector<std::string>{"can.svg"});
    }
    {
        // A 251-byte name: the temporary's name is short whatever the
        // target's; a stale temporary of a killed run is passed over.
        const Scratch s;
        const std::string name(251, 'n');
        write_text(s / ".cwcalc-AAAAAA", "stale");
        ASSERT_EQ(write_new(s / name), 0);
        EXPECT_EQ(contents(s / name), NEW_TEXT);
        EXPECT_EQ(names_in(s.path), (std::vector<std::string>{".cwcalc-AAAAAA", name}));
    }
}

TEST_F(FileWriter, OwnerAndGroupAreKeptWhereTheSystemAllows) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file to another owner; run the tests as root";
    }
    const Scratch s;
    write_text(s / "can.svg", "old", 0640);
    ASSERT_EQ(chown((s / "can.svg").c_str(), 1234, 5678), 0);
    ASSERT_EQ(write_new(s / "can.svg"), 0);
    const struct stat after = status_of(s / "can.svg");
    EXPECT_EQ(after.st_uid, 1234U);
    EXPECT_EQ(after.st_gid, 5678U);
    EXPECT_EQ(after.st_mode & 07777, 0640U);
}

TEST_F(FileWriter, SymbolicLinksStayAndTheirTargetIsWritten) {
    struct Case {
        const char* what;
        std::function<void(const Scratch&)> plant;  // makes link.svg and what it leads to
        const char* written;                        // the file that receives the text
    };
    const Case cases[] = {
        {"link to a file",
         [](const Scratch& s) {
             write_text(s / "real.svg", "old", 0600);
             link_to("real.svg", s / "link.svg");
         },
         "real.svg"},
        {"dangling link", [](const Scratch& s) { link_to("made.svg", s / "link.svg"); },
         "made.svg"},
        {"chain of links into a subfolder",
         [](const Scratch& s) {
             mkdir((s / "sub").c_str(), 0755);
             write_text(s / "sub/end.svg", "old");
             link_to("end.svg", s / "sub/middle.svg");
             link_to("sub/middle.svg", s / "link.svg");
         },
         "sub/end.svg"},
        {"absolute link",
         [](const Scratch& s) {
             write_text(s / "real.svg", "old");
             link_to((s / "real.svg"), s / "link.svg");
         },
         "real.svg"},
        {"chain of 40 links, as many as the system follows",
         [](const Scratch& s) {
             write_text(s / "real.svg", "old");
             link_to("c1", s / "link.svg");
             for (int i = 1; i < 39; ++i) {
                 link_to("c" + std::to_string(i + 1), s / ("c" + std::to_string(i)));
             }
             link_to("real.svg", s / "c39");
         },
         "real.svg"},
    };
    for (const Case& c : cases) {
        const Scratch s;
        c.plant(s);
        const std::vector<std::string> before = names_in(s.path);
        ASSERT_EQ(write_new(s / "link.svg"), 0) << c.what;
        EXPECT_TRUE(S_ISLNK(status_of(s / "link.svg").st_mode)) << c.what;
        EXPECT_EQ(contents(s / c.written), NEW_TEXT) << c.what;
        EXPECT_TRUE(S_ISREG(status_of(s / c.written).st_mode)) << c.what;
        std::vector<std::string> after = names_in(s.path);
        if (std::find(before.begin(), before.end(), c.written) == before.end() &&
            std::strchr(c.written, '/') == nullptr) {
            after.erase(std::find(after.begin(), after.end(), c.written));  // newly made
        }
        EXPECT_EQ(after, before) << c.what;
    }
    // The link's target keeps its mode.
    const Scratch s;
    write_text(s / "real.svg", "old", 0600);
    link_to("real.svg", s / "link.svg");
    ASSERT_EQ(write_new(s / "link.svg"), 0);
    EXPECT_EQ(status_of(s / "real.svg").st_mode & 07777, 0600U);
}

TEST_F(FileWriter, DirectoriesAndMissingFoldersAreRefusedAndNothingIsLeft) {
    struct Case {
        const char* what;
        std::function<void(const Scratch&)> plant;
        std::string target;
        int error;
    };
    const Case cases[] = {
        {"directory", [](const Scratch& s) { mkdir((s / "dir").c_str(), 0755); }, "dir", EISDIR},
        {"link to a directory",
         [](const Scratch& s) {
             mkdir((s / "dir").c_str(), 0755);
             link_to("dir", s / "link");
         },
         "link", EISDIR},
        {"name ending in a slash", [](const Scratch&) {}, "none/", EISDIR},
        {"missing folder", [](const Scratch&) {}, "none/can.svg", ENOENT},
        {"link loop",
         [](const Scratch& s) {
             link_to("b", s / "a");
             link_to("a", s / "b");
         },
         "a", ELOOP},
    };
    for (const Case& c : cases) {
        const Scratch s;
        c.plant(s);
        const std::vector<std::string> before = names_in(s.path);
        const cwcalc::FileResult result =
            cwcalc::write_file((s / c.target).c_str(), NEW_TEXT.data(), NEW_TEXT.size());
        EXPECT_EQ(result.system_error, c.error) << c.what;
        EXPECT_STREQ(result.reason.data(), std::strerror(c.error)) << c.what;
        EXPECT_EQ(names_in(s.path), before) << c.what;
        if (c.error == EISDIR && c.target == "dir") {
            EXPECT_TRUE(names_in(s / "dir").empty());
        }
    }
}

// Runs body in a child process and returns its exit status, so that a
// resource limit set there stays there.
int in_child(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(FileWriter, AFolderWithoutWritePermissionKeepsTheOldFile) {
    const Scratch s;
    chmod(s.path.c_str(), 0755);
    mkdir((s / "locked").c_str(), 0755);
    write_text(s / "locked/can.svg", "old");
    chmod((s / "locked").c_str(), 0555);
    // Root writes anywhere, so as root the write is tried as nobody.
    const int error = in_child([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            return 255;
        }
        return write_new(s / "locked/can.svg");
    });
    chmod((s / "locked").c_str(), 0755);
    EXPECT_EQ(error, EACCES);
    EXPECT_EQ(contents(s / "locked/can.svg"), "old");
    EXPECT_EQ(names_in(s / "locked"), std::vector<std::string>{"can.svg"});
}

TEST_F(FileWriter, AFifoIsWrittenInPlace) {
    const Scratch s;
    ASSERT_EQ(mkfifo((s / "pipe").c_str(), 0644), 0);
    // A reader is there first, so that opening the FIFO for writing does
    // not wait.
    const int reader = open((s / "pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(write_new(s / "pipe"), 0);
    char buffer[256] = {};
    const ssize_t n = read(reader, buffer, sizeof buffer);
    close(reader);
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0), NEW_TEXT);
    EXPECT_TRUE(S_ISFIFO(status_of(s / "pipe").st_mode));
    EXPECT_EQ(names_in(s.path), std::vector<std::string>{"pipe"});
}

TEST_F(FileWriter, ACharacterDeviceIsWrittenInPlaceNeverReplaced) {
    const Scratch s;
    // The folder's own null device (major 1, minor 3), never the system's.
    if (mknod((s / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        GTEST_SKIP() << "mknod needs root (" << std::strerror(errno) << "); run the tests as root";
    }
    const struct stat before = status_of(s / "null");
    ASSERT_EQ(write_new(s / "null"), 0);
    const struct stat after = status_of(s / "null");
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    EXPECT_EQ(names_in(s.path), std::vector<std::string>{"null"});
}

TEST_F(FileWriter, AFileSizeLimitFailsWithEfbigInsteadOfEndingTheProcess) {
    const Scratch s;
    write_text(s / "can.svg", "old");
    const std::string big(10000, 'x');
    const int status = in_child([&] {
        const rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        return cwcalc::write_file((s / "can.svg").c_str(), big.data(), big.size()).system_error;
    });
    EXPECT_EQ(status, EFBIG);  // SIGXFSZ would have ended the child
    EXPECT_EQ(contents(s / "can.svg"), "old");
    EXPECT_EQ(names_in(s.path), std::vector<std::string>{"can.svg"});
}

// A small tmpfs mounted on a folder of the scratch folder, with options.
struct SmallMount {
    std::string path;
    bool mounted = false;
    SmallMount(const Scratch& s, const char* options) : path(s / "mnt") {
        mkdir(path.c_str(), 0755);
        mounted = mount("cwcalc-test", path.c_str(), "tmpfs", 0, options) == 0;
    }
    ~SmallMount() {
        if (mounted) {
            umount(path.c_str());
        }
    }
    SmallMount(const SmallMount&) = delete;
    SmallMount& operator=(const SmallMount&) = delete;
};

TEST_F(FileWriter, AFullOrReadOnlyFileSystemKeepsTheOldFile) {
    {
        const Scratch s;
        const SmallMount m(s, "size=16k");
        if (!m.mounted) {
            GTEST_SKIP() << "cannot mount a tmpfs (" << std::strerror(errno)
                         << "); run the tests as root with mount rights";
        }
        write_text(m.path + "/can.svg", "old");
        // Fill the file system, then write more than is left.
        write_text(m.path + "/filler", std::string(12 * 1024, 'f'));
        const std::string big(8 * 1024, 'x');
        EXPECT_EQ(
            cwcalc::write_file((m.path + "/can.svg").c_str(), big.data(), big.size()).system_error,
            ENOSPC);
        EXPECT_EQ(contents(m.path + "/can.svg"), "old");
        EXPECT_EQ(names_in(m.path), (std::vector<std::string>{"can.svg", "filler"}));
    }
    {
        const Scratch s;
        const SmallMount m(s, "size=16k");
        ASSERT_TRUE(m.mounted);
        write_text(m.path + "/can.svg", "old");
        ASSERT_EQ(mount(nullptr, m.path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        EXPECT_EQ(write_new(m.path + "/can.svg"), EROFS);
        EXPECT_EQ(contents(m.path + "/can.svg"), "old");
        EXPECT_EQ(names_in(m.path), std::vector<std::string>{"can.svg"});
    }
}

// --- What the kernel refuses, the writer refuses -----------------------------------

// The number in /proc/sys/fs/NAME (a kernel setting), or -1 where it cannot
// be read.
int kernel_setting(const std::string& name) {
    const std::string text = contents("/proc/sys/fs/" + name);
    return text.empty() ? -1 : std::atoi(text.c_str());
}

// The user and group nobody, for the hostile user of the sticky-folder
// cases and for an ordinary user's own files.
constexpr uid_t NOBODY = 65534;

// Runs body as nobody in a child process; returns its exit status.
int as_nobody(const std::function<int()>& body) {
    return in_child([&] {
        if (setgid(NOBODY) != 0 || setuid(NOBODY) != 0) {
            return 255;
        }
        return body();
    });
}

// A world-writable sticky folder of root's, as /tmp is, holding what
// nobody planted there; root then writes through the planted name and the
// kernel's protection (the setting named) must refuse it, as it refuses a
// shell's '>'.
struct Planted {
    const char* setting;  // fs.protected_...
    const char* what;
    std::function<int(const Scratch&)> plant;  // run as nobody; 0 when done
};

void expect_refused_in_sticky_folder(const Planted& p) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root, to plant the name as nobody and write as root";
    }
    if (kernel_setting(p.setting) <= 0) {
        GTEST_SKIP() << "fs." << p.setting << " is 0 here: the kernel does not protect " << p.what
                     << " (sysctl -w fs." << p.setting << "=1 turns it on)";
    }
    const Scratch s;
    ASSERT_EQ(chmod(s.path.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((s / "sticky").c_str(), 01777), 0);
    ASSERT_EQ(chmod((s / "sticky").c_str(), 01777), 0);
    write_text(s / "root.svg", "root's own file\n", 0644);
    ASSERT_EQ(as_nobody([&] { return p.plant(s); }), 0) << p.what;
    const std::vector<std::string> planted = names_in(s / "sticky");
    // A FIFO opens only with a reader; a reader is there.
    const int reader = open((s / "sticky/t.svg").c_str(), O_RDONLY | O_NONBLOCK);
    const cwcalc::FileResult result =
        cwcalc::write_file((s / "sticky/t.svg").c_str(), NEW_TEXT.data(), NEW_TEXT.size());
    if (reader >= 0) {
        close(reader);
    }
    EXPECT_EQ(result.system_error, EACCES) << p.what;
    EXPECT_STREQ(result.reason.data(), std::strerror(EACCES)) << p.what;
    EXPECT_EQ(contents(s / "root.svg"), "root's own file\n") << p.what;
    EXPECT_EQ(names_in(s / "sticky"), planted) << p.what;
    EXPECT_EQ(names_in(s.path), (std::vector<std::string>{"root.svg", "sticky"})) << p.what;
}

TEST_F(FileWriter, ALinkPlantedInASharedStickyFolderIsNotFollowed) {
    expect_refused_in_sticky_folder(
        {"protected_symlinks", "links others planted in sticky folders", [](const Scratch& s) {
             return symlink((s / "root.svg").c_str(), (s / "sticky/t.svg").c_str());
         }});
}

TEST_F(FileWriter, ADanglingLinkPlantedInAStickyFolderMakesNoFile) {
    expect_refused_in_sticky_folder(
        {"protected_symlinks", "links others planted in sticky folders", [](const Scratch& s) {
             return symlink((s / "made-by-root.svg").c_str(), (s / "sticky/t.svg").c_str());
         }});
}

TEST_F(FileWriter, AnotherUsersFifoInAStickyFolderIsNotWritten) {
    expect_refused_in_sticky_folder(
        {"protected_fifos", "others' FIFOs in sticky folders",
         [](const Scratch& s) { return mkfifo((s / "sticky/t.svg").c_str(), 0666); }});
}

TEST_F(FileWriter, AnotherUsersFileInAStickyFolderIsNotReplaced) {
    expect_refused_in_sticky_folder(
        {"protected_regular", "others' files in sticky folders", [](const Scratch& s) {
             const int fd = open((s / "sticky/t.svg").c_str(), O_WRONLY | O_CREAT, 0666);
             return fd >= 0 && close(fd) == 0 && chmod((s / "sticky/t.svg").c_str(), 0666) == 0 ? 0
                                                                                                : 1;
         }});
}

// Sets or clears an inode flag (FS_IMMUTABLE_FL, FS_APPEND_FL) as chattr
// does; false where the file system has none.
bool set_inode_flag(const std::string& path, int flag, bool on) {
    const int fd = open(path.c_str(), O_RDONLY);
    int flags = 0;
    bool ok = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | flag) : (flags & ~flag);
    ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0) {
        close(fd);
    }
    return ok;
}

TEST_F(FileWriter, WriteProtectedFilesAreRefusedWithTheSystemsReason) {
    {
        // An ordinary user's own file, 0444, in the user's own folder: the
        // folder would let it be replaced, the file's mode does not.
        const Scratch s;
        const bool root = geteuid() == 0;
        write_text(s / "can.svg", "old", 0444);
        if (root) {
            ASSERT_EQ(chown(s.path.c_str(), NOBODY, NOBODY), 0);
            ASSERT_EQ(chown((s / "can.svg").c_str(), NOBODY, NOBODY), 0);
        }
        const auto write_it = [&] { return write_new(s / "can.svg"); };
        EXPECT_EQ(root ? as_nobody(write_it) : write_it(), EACCES);
        EXPECT_EQ(contents(s / "can.svg"), "old");
        EXPECT_EQ(status_of(s / "can.svg").st_mode & 07777, 0444U);
        EXPECT_EQ(names_in(s.path), std::vector<std::string>{"can.svg"});
    }
    {
        // A FIFO the user may not write (0444): the kernel's EACCES, not
        // the "no reader" of a FIFO that nobody reads.
        const Scratch s;
        const bool root = geteuid() == 0;
        ASSERT_EQ(mkfifo((s / "fifo").c_str(), 0444), 0);
        if (root) {
            ASSERT_EQ(chown(s.path.c_str(), NOBODY, NOBODY), 0);
            ASSERT_EQ(chown((s / "fifo").c_str(), NOBODY, NOBODY), 0);
        }
        const auto write_it = [&] { return write_new(s / "fifo"); };
        EXPECT_EQ(root ? as_nobody(write_it) : write_it(), EACCES);
        EXPECT_TRUE(S_ISFIFO(status_of(s / "fifo").st_mode));
    }
    if (geteuid() != 0) {
        GTEST_SKIP() << "immutable and append-only files need root to make; run the tests as root";
    }
    struct Case {
        const char* what;
        int flag;
    };
    const Case cases[] = {{"immutable", FS_IMMUTABLE_FL}, {"append-only", FS_APPEND_FL}};
    for (const Case& c : cases) {
        const Scratch s;
        write_text(s / "can.svg", "old", 0644);
        if (!set_inode_flag(s / "can.svg", c.flag, true)) {
            GTEST_SKIP() << "this file system keeps no " << c.what << " flag (" << s.path << ")";
        }
        const cwcalc::FileResult result =
            cwcalc::write_file((s / "can.svg").c_str(), NEW_TEXT.data(), NEW_TEXT.size());
        set_inode_flag(s / "can.svg", c.flag, false);
        EXPECT_EQ(result.system_error, EPERM) << c.what;
        EXPECT_STREQ(result.reason.data(), std::strerror(EPERM)) << c.what;
        EXPECT_EQ(contents(s / "can.svg"), "old") << c.what;
        EXPECT_EQ(names_in(s.path), std::vector<std::string>{"can.svg"}) << c.what;
    }
}

// --- FIFOs and signals ------------------------------------------------------------------

TEST_F(FileWriter, AFifoWithoutAReaderFailsAtOnce) {
    const Scratch s;
    ASSERT_EQ(mkfifo((s / "pipe").c_str(), 0644), 0);
    // A writer that waited for a reader would be ended by the alarm.
    const int status = in_child([&] {
        alarm(10);
        const cwcalc::FileResult result =
            cwcalc::write_file((s / "pipe").c_str(), NEW_TEXT.data(), NEW_TEXT.size());
        return result.system_error == ENXIO && std::strcmp(result.reason.data(), "no reader") == 0
                   ? 0
                   : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(S_ISFIFO(status_of(s / "pipe").st_mode));
    EXPECT_EQ(names_in(s.path), std::vector<std::string>{"pipe"});
}

TEST_F(FileWriter, AFifoWhoseReaderLeavesFailsWithBrokenPipe) {
    const Scratch s;
    ASSERT_EQ(mkfifo((s / "pipe").c_str(), 0644), 0);
    const int reader = open((s / "pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // More than the pipe holds, so that the writer waits on it; the reader
    // takes a little and leaves.
    const std::string big(4 * 1024 * 1024, 'x');
    const pid_t writer = fork();
    if (writer == 0) {
        close(reader);  // the parent's reader is the only one
        alarm(10);
        const cwcalc::FileResult result =
            cwcalc::write_file((s / "pipe").c_str(), big.data(), big.size());
        _exit(result.system_error == EPIPE &&
                      std::strcmp(result.reason.data(), std::strerror(EPIPE)) == 0
                  ? 0
                  : 1);
    }
    char buffer[100];
    for (int tries = 0; tries < 1000 && read(reader, buffer, sizeof buffer) <= 0; ++tries) {
        usleep(1000);
    }
    close(reader);
    int status = 0;
    waitpid(writer, &status, 0);
    // SIGPIPE would have ended the writer instead.
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// --- Killed while writing ----------------------------------------------------------------

// Whether the folder's file system makes unnamed files (O_TMPFILE).
bool makes_unnamed_files(const std::string& folder) {
#ifdef O_TMPFILE
    const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (fd >= 0) {
        close(fd);
        return true;
    }
#endif
    return false;
}

TEST_F(FileWriter, AKillWhileWritingLeavesTheOldFileOrTheNewOneAndNothingElse) {
    const Scratch probe;
    if (!makes_unnamed_files(probe.path)) {
        GTEST_SKIP() << "the file system of " << probe.path
                     << " makes no unnamed files (O_TMPFILE): a SIGKILL leaves the temporary";
    }
    // Big enough that writing and syncing it takes a while, so that most
    // kills land inside the write.
    const std::string big(8 * 1024 * 1024, 'n');
    const auto writer = [&](const Scratch& s) {
        const pid_t pid = fork();
        if (pid == 0) {
            _exit(cwcalc::write_file((s / "can.svg").c_str(), big.data(), big.size()).system_error);
        }
        return pid;
    };
    // How long one write takes, to spread the kills over it: the shortest
    // of a few, so that one slowed by a busy machine does not spread the
    // kills past the end of the others.
    long write_us = 0;
    for (int measured = 0; measured < 3; ++measured) {
        const Scratch s;
        write_text(s / "can.svg", "old");
        timespec start{};
        timespec end{};
        clock_gettime(CLOCK_MONOTONIC, &start);
        int status = 0;
        waitpid(writer(s), &status, 0);
        clock_gettime(CLOCK_MONOTONIC, &end);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const long us =
            (end.tv_sec - start.tv_sec) * 1000000L + (end.tv_nsec - start.tv_nsec) / 1000;
        write_us = measured == 0 ? us : std::min(write_us, us);
    }
    int killed_midway = 0;
    int killed_while_naming = 0;
    constexpr int RUNS = 50;
    for (int run = 0; run < RUNS; ++run) {
        const Scratch s;
        write_text(s / "can.svg", "old");
        const pid_t pid = writer(s);
        usleep(static_cast<useconds_t>(write_us * run / RUNS));
        const int signal = run % 2 == 0 ? SIGKILL : SIGTERM;
        kill(pid, signal);
        int status = 0;
        waitpid(pid, &status, 0);
        const std::string text = contents(s / "can.svg");
        EXPECT_TRUE(text == "old" || text == big)
            << "run " << run << ": " << text.size() << " bytes";
        const std::vector<std::string> names = names_in(s.path);
        if (signal == SIGKILL && names.size() == 2 && names[0].rfind(".cwcalc-", 0) == 0) {
            // SIGKILL cannot be held off, and the system has no call that
            // puts an unnamed file over an existing name: one that falls
            // in the system call naming the finished file leaves it under
            // that short-lived name, whole, and the old file in place.
            EXPECT_EQ(contents(s / names[0]), big) << "run " << run << ": " << names[0];
            EXPECT_EQ(text, "old") << "run " << run;
            ++killed_while_naming;
        } else {
            EXPECT_EQ(names, std::vector<std::string>{"can.svg"}) << "run " << run;
        }
        if (WIFSIGNALED(status) && text == "old") {
            ++killed_midway;
        }
    }
    // Most runs must have been killed inside the write, or the test tested
    // nothing; the naming is one system call at the end, which few kills
    // can meet.
    EXPECT_GT(killed_midway, RUNS / 4) << "one write took " << write_us << " us";
    EXPECT_LE(killed_while_naming, RUNS / 10);
}

// --- What a replace keeps --------------------------------------------------------------

TEST_F(FileWriter, AFileWithSeveralLinksIsWrittenInPlaceForEveryLink) {
    const Scratch s;
    // Longer than the new text, so that a write without the cut would
    // leave the old end behind.
    const std::string old_text(4000, 'o');
    write_text(s / "can.svg", old_text, 0640);
    ASSERT_EQ(link((s / "can.svg").c_str(), (s / "second.svg").c_str()), 0);
    const ino_t inode = status_of(s / "can.svg").st_ino;
    ASSERT_EQ(write_new(s / "can.svg"), 0);
    for (const char* name : {"can.svg", "second.svg"}) {
        EXPECT_EQ(contents(s / name), NEW_TEXT) << name;
        EXPECT_EQ(status_of(s / name).st_ino, inode) << name;
        EXPECT_EQ(status_of(s / name).st_nlink, 2U) << name;
        EXPECT_EQ(status_of(s / name).st_mode & 07777, 0640U) << name;
    }
    EXPECT_EQ(names_in(s.path), (std::vector<std::string>{"can.svg", "second.svg"}));
}

// A POSIX access control list as the kernel stores it in the attribute
// system.posix_acl_access: version 2, then (tag, permissions, id) entries
// in tag order. This one gives the owner rw, nobody r, the group r, the
// mask r and others nothing.
std::string acl_giving_nobody_read() {
    struct Entry {
        std::uint16_t tag;
        std::uint16_t permissions;
        std::uint32_t id;
    };
    constexpr std::uint32_t NO_ID = 0xffffffffU;
    const Entry entries[] = {
        {0x01, 6, NO_ID}, {0x02, 4, NOBODY}, {0x04, 4, NO_ID}, {0x10, 4, NO_ID}, {0x20, 0, NO_ID}};
    std::string bytes;
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xffU));  // little-endian
        }
    };
    put(2, 4);
    for (const Entry& e : entries) {
        put(e.tag, 2);
        put(e.permissions, 2);
        put(e.id, 4);
    }
    return bytes;
}

std::string attribute(const std::string& path, const char* name) {
    char value[4096];
    const ssize_t n = getxattr(path.c_str(), name, value, sizeof value);
    return n < 0 ? "(none: " + std::string(std::strerror(errno)) + ")"
                 : std::string(value, static_cast<std::size_t>(n));
}

TEST_F(FileWriter, ExtendedAttributesAndAccessListsAreCopiedToTheReplacement) {
    const Scratch s;
    ASSERT_EQ(chmod(s.path.c_str(), 0755), 0);
    write_text(s / "can.svg", "old", 0640);
    const std::string note = "drilled 2026";
    if (setxattr((s / "can.svg").c_str(), "user.cwcalc.note", note.data(), note.size(), 0) != 0) {
        GTEST_SKIP() << "the file system of " << s.path << " keeps no user attributes ("
                     << std::strerror(errno) << ")";
    }
    const std::string acl = acl_giving_nobody_read();
    const bool has_acl = setxattr((s / "can.svg").c_str(), "system.posix_acl_access", acl.data(),
                                  acl.size(), 0) == 0;
    const mode_t mode = status_of(s / "can.svg").st_mode & 07777;
    const ino_t before = status_of(s / "can.svg").st_ino;
    ASSERT_EQ(write_new(s / "can.svg"), 0);
    EXPECT_NE(status_of(s / "can.svg").st_ino, before);  // a replacement, not written in place
    EXPECT_EQ(contents(s / "can.svg"), NEW_TEXT);
    EXPECT_EQ(attribute(s / "can.svg", "user.cwcalc.note"), note);
    EXPECT_EQ(status_of(s / "can.svg").st_mode & 07777, mode);
    if (!has_acl) {
        GTEST_SKIP() << "the file system of " << s.path << " keeps no access control lists";
    }
    EXPECT_EQ(attribute(s / "can.svg", "system.posix_acl_access"), acl);
    if (geteuid() == 0) {
        // nobody may read it through the list, and only through it.
        EXPECT_EQ(as_nobody([&] { return contents(s / "can.svg") == NEW_TEXT ? 0 : 1; }), 0);
    }
}

// --- Faults put in the writer's way --------------------------------------------------

// What the writer's calls met and did, for the faults below: each call is
// the system's own unless its fault is set.
struct Faults {
    int unnamed_error = 0;             // open with O_TMPFILE fails so
    int attribute_error = 0;           // fsetxattr fails so
    int close_error = 0;               // the close of a synced file fails so, after closing it
    int link_by_descriptor_error = 0;  // linkat with AT_EMPTY_PATH fails so (as without privilege)
    int proc_link_error = 0;           // linkat of /proc's name fails so (as without /proc)
    std::vector<std::string> steps;    // "fsync NAME", "rename FROM TO", "link FROM"
    std::vector<int> synced;           // descriptors synced, not yet closed
    int unnamed_fd = -1;               // the unnamed file's descriptor
};
Faults faults;

// The name an open descriptor has, "/path/name" (or "/path/#123 (deleted)"
// for an unnamed file).
std::string name_of(int fd) {
    std::string name(4096, '\0');
    const ssize_t n =
        readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), name.data(), name.size());
    name.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return name;
}

int faulty_open(const char* path, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE && faults.unnamed_error != 0) {
        errno = faults.unnamed_error;
        return -1;
    }
    const int fd = open(path, flags, mode);
    if (fd < 0 || (flags & O_TMPFILE) != O_TMPFILE) {
        return fd;
    }
    // Moved past the first ten descriptors, so that its number has two
    // digits in /proc's name of it.
    faults.unnamed_fd = fcntl(fd, F_DUPFD_CLOEXEC, 23);
    close(fd);
    return faults.unnamed_fd;
}

int faulty_fsetxattr(int fd, const char* name, const void* value, std::size_t size, int flags) {
    if (faults.attribute_error != 0) {
        errno = faults.attribute_error;
        return -1;
    }
    return fsetxattr(fd, name, value, size, flags);
}

int faulty_fsync(int fd) {
    faults.steps.push_back("fsync " + name_of(fd));
    faults.synced.push_back(fd);
    return fsync(fd);
}

int faulty_close(int fd) {
    const auto synced = std::find(faults.synced.begin(), faults.synced.end(), fd);
    const bool was_synced = synced != faults.synced.end();
    if (was_synced) {
        faults.synced.erase(synced);
    }
    const int result = close(fd);
    if (was_synced && faults.close_error != 0) {
        errno = faults.close_error;
        return -1;
    }
    return result;
}

int faulty_rename(const char* from, const char* to) {
    faults.steps.push_back(std::string("rename ") + from + " " + to);
    return std::rename(from, to);
}

int faulty_linkat(int from_folder, const char* from, int to_folder, const char* to, int flags) {
    if ((flags & AT_EMPTY_PATH) != 0 && faults.link_by_descriptor_error != 0) {
        errno = faults.link_by_descriptor_error;
        return -1;
    }
    if ((flags & AT_SYMLINK_FOLLOW) != 0 && faults.proc_link_error != 0) {
        errno = faults.proc_link_error;
        return -1;
    }
    faults.steps.push_back(std::string("link ") + from);
    return linkat(from_folder, from, to_folder, to, flags);
}

// The writer with faults: every call goes through the table above, which
// is emptied again at the end.
class FileWriterWithFaults : public FileWriter {
  protected:
    void SetUp() override {
        FileWriter::SetUp();
        faults = Faults{};
        cwcalc::system_calls() = {faulty_open,  faulty_fsetxattr, faulty_fsync,
                                  faulty_close, faulty_rename,    faulty_linkat};
    }
    void TearDown() override {
        cwcalc::system_calls() = {};
        FileWriter::TearDown();
    }
};

// Whether the temporary renamed to target was synced before the rename:
// its "fsync" step comes before its "rename" step.
bool synced_before_renamed(const std::string& target) {
    for (std::size_t i = 0; i < faults.steps.size(); ++i) {
        const std::string& step = faults.steps[i];
        if (step.rfind("rename ", 0) == 0 && step.size() > target.size() &&
            step.compare(step.size() - target.size() - 1, std::string::npos, " " + target) == 0) {
            const std::string temporary = step.substr(7, step.size() - target.size() - 8);
            for (std::size_t j = 0; j < i; ++j) {
                if (faults.steps[j] == "fsync " + temporary) {
                    return true;
                }
            }
            return false;
        }
    }
    return false;
}

// Without unnamed files (whichever of its errors the system gives, or a
// kernel without O_TMPFILE) the writer goes through a named temporary:
// the new content and the right mode, synced before it takes the target's
// name, and no temporary left. Any other error is the answer.
TEST_F(FileWriterWithFaults, WithoutUnnamedFilesANamedTemporaryDoesIt) {
    const struct {
        int error;
        bool exists;
        int expected;
    } cases[] = {
        {EOPNOTSUPP, false, 0}, {EOPNOTSUPP, true, 0}, {EISDIR, true, 0},
        {EINVAL, false, 0},     {EINVAL, true, 0},     {EACCES, true, EACCES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::strerror(c.error) + std::string(c.exists ? ", over a file" : ", new"));
        const Scratch s;
        if (c.exists) {
            write_text(s / "can.svg", "old", 0640);
        }
        faults = Faults{};
        faults.unnamed_error = c.error;
        EXPECT_EQ(write_new(s / "can.svg"), c.expected);
        EXPECT_EQ(names_in(s.path), c.exists || c.expected == 0
                                        ? std::vector<std::string>{"can.svg"}
                                        : std::vector<std::string>{});
        if (c.expected != 0) {
            EXPECT_EQ(contents(s / "can.svg"), "old");
            continue;
        }
        EXPECT_EQ(contents(s / "can.svg"), NEW_TEXT);
        EXPECT_EQ(status_of(s / "can.svg").st_mode & 07777, c.exists ? 0640U : 0644U);
        EXPECT_TRUE(synced_before_renamed(s / "can.svg"));
    }
}

// The attributes of the old file are copied to the named temporary: one
// that the new file's system cannot hold (ENOTSUP) or that needs more
// privilege (EPERM) is passed over; any other failure (EIO) fails the
// write, keeps the old file and leaves no temporary.
TEST_F(FileWriterWithFaults, AnAttributeThatCannotBeCopiedIsPassedOverOrReported) {
    const struct {
        int error;
        int expected;
    } cases[] = {{ENOTSUP, 0}, {EPERM, 0}, {EIO, EIO}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::strerror(c.error));
        const Scratch s;
        write_text(s / "can.svg", "old", 0600);
        const std::string note = "drilled 2026";
        if (setxattr((s / "can.svg").c_str(), "user.cwcalc.note", note.data(), note.size(), 0) !=
                0 &&
            setxattr((s / "can.svg").c_str(), "system.posix_acl_access",
                     acl_giving_nobody_read().data(), acl_giving_nobody_read().size(), 0) != 0) {
            GTEST_SKIP() << "the file system of " << s.path
                         << " keeps neither user attributes nor access control lists";
        }
        const mode_t mode = status_of(s / "can.svg").st_mode & 07777;
        faults = Faults{};
        faults.unnamed_error = EOPNOTSUPP;
        faults.attribute_error = c.error;
        EXPECT_EQ(write_new(s / "can.svg"), c.expected);
        EXPECT_EQ(names_in(s.path), std::vector<std::string>{"can.svg"});
        EXPECT_EQ(contents(s / "can.svg"), c.expected == 0 ? NEW_TEXT : "old");
        EXPECT_EQ(status_of(s / "can.svg").st_mode & 07777, mode);
    }
}

// A close that fails (EIO: the data may not have reached the disk) is the
// write's failure. The named temporary is closed before its rename: the
// old file stays (or no file is made) and no temporary is left. The unnamed
// file is closed after it took the name, synced: the new content stands,
// and the error still says so.
TEST_F(FileWriterWithFaults, AFailedCloseIsReported) {
    for (const int unnamed_error : {EOPNOTSUPP, 0}) {
        for (const bool exists : {true, false}) {
            SCOPED_TRACE(std::string(unnamed_error != 0 ? "named temporary" : "unnamed file") +
                         (exists ? ", over a file" : ", new"));
            const Scratch s;
            if (exists) {
                write_text(s / "can.svg", "old");
            }
            faults = Faults{};
            faults.unnamed_error = unnamed_error;
            faults.close_error = EIO;
            EXPECT_EQ(write_new(s / "can.svg"), EIO);
            const bool named = unnamed_error == 0 || exists;
            EXPECT_EQ(names_in(s.path),
                      named ? std::vector<std::string>{"can.svg"} : std::vector<std::string>{});
            if (named) {
                EXPECT_EQ(contents(s / "can.svg"), unnamed_error == 0 ? NEW_TEXT : "old");
            }
        }
    }
}

// Without the privilege to link a file by its descriptor, the unnamed file
// is named through /proc's name of that descriptor; no temporary is left.
TEST_F(FileWriterWithFaults, WithoutLinkingByDescriptorProcNamesTheUnnamedFile) {
    for (const bool exists : {true, false}) {
        SCOPED_TRACE(exists ? "over a file" : "new");
        const Scratch s;
        if (exists) {
            write_text(s / "can.svg", "old", 0640);
        }
        const ino_t before = status_of(s / "can.svg").st_ino;
        faults = Faults{};
        faults.link_by_descriptor_error = ENOENT;
        ASSERT_EQ(write_new(s / "can.svg"), 0);
        if (faults.unnamed_fd < 0) {
            GTEST_SKIP() << "the file system of " << s.path << " has no unnamed files";
        }
        EXPECT_EQ(names_in(s.path), std::vector<std::string>{"can.svg"});
        EXPECT_EQ(contents(s / "can.svg"), NEW_TEXT);
        EXPECT_EQ(status_of(s / "can.svg").st_mode & 07777, exists ? 0640U : 0644U);
        EXPECT_NE(status_of(s / "can.svg").st_ino, before);
        const std::vector<std::string> expected_link = {"link /proc/self/fd/" +
                                                        std::to_string(faults.unnamed_fd)};
        std::vector<std::string> links;
        std::copy_if(faults.steps.begin(), faults.steps.end(), std::back_inserter(links),
                     [](const std::string& step) { return step.rfind("link ", 0) == 0; });
        EXPECT_EQ(links, expected_link);
    }
}

// With neither way to name an unnamed file (no privilege to link it by its
// descriptor, and no /proc, or one that refuses), a named temporary does it;
// any other failure is the answer, and leaves the old file.
TEST_F(FileWriterWithFaults, WithNoWayToNameTheUnnamedFileANamedTemporaryDoesIt) {
    const struct {
        int error;
        int expected;
    } cases[] = {{ENOENT, 0}, {EPERM, 0}, {EACCES, 0}, {EIO, EIO}};
    for (const auto& c : cases) {
        for (const bool exists : {true, false}) {
            SCOPED_TRACE(std::strerror(c.error) + std::string(exists ? ", over a file" : ", new"));
            const Scratch s;
            if (exists) {
                write_text(s / "can.svg", "old", 0640);
            }
            faults = Faults{};
            faults.link_by_descriptor_error = EPERM;
            faults.proc_link_error = c.error;
            EXPECT_EQ(write_new(s / "can.svg"), c.expected);
            if (faults.unnamed_fd < 0) {
                GTEST_SKIP() << "the file system of " << s.path << " has no unnamed files";
            }
            const bool named = exists || c.expected == 0;
            EXPECT_EQ(names_in(s.path),
                      named ? std::vector<std::string>{"can.svg"} : std::vector<std::string>{});
            if (c.expected != 0) {
                if (exists) {
                    EXPECT_EQ(contents(s / "can.svg"), "old");
                }
                continue;
            }
            EXPECT_EQ(contents(s / "can.svg"), NEW_TEXT);
            EXPECT_EQ(status_of(s / "can.svg").st_mode & 07777, exists ? 0640U : 0644U);
            EXPECT_TRUE(synced_before_renamed(s / "can.svg"));
        }
    }
}

// --- Two names, one file -------------------------------------------------------------

TEST_F(FileWriter, SameFileTellsNamesOfOneFileApart) {
    const Scratch s;
    write_text(s / "a.svg", "a");
    write_text(s / "b.svg", "b");
    link_to("a.svg", s / "soft.svg");
    ASSERT_EQ(link((s / "a.svg").c_str(), (s / "hard.svg").c_str()), 0);
    mkdir((s / "sub").c_str(), 0755);
    struct Case {
        std::string a;
        std::string b;
        bool same;
    };
    const Case cases[] = {
        {s / "a.svg", s / "a.svg", true},
        {s / "a.svg", s / "soft.svg", true},
        {s / "a.svg", s / "hard.svg", true},
        {s / "a.svg", s / "sub/../a.svg", true},
        {s / "a.svg", s / "b.svg", false},
        {s / "new.svg", s / "new.svg", true},  // not there yet, but one name
        {s / "new.svg", s / "other.svg", false},
        {s / "new.svg", s / "a.svg", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cwcalc::same_file(c.a.c_str(), c.b.c_str()), c.same) << c.a << " " << c.b;
    }
}

TEST_F(FileWriter, AStreamToAFileIsKnownByThatFile) {
    const Scratch s;
    write_text(s / "other.svg", "x");
    std::FILE* stream = std::fopen((s / "out.txt").c_str(), "w");
    ASSERT_NE(stream, nullptr);
    link_to("out.txt", s / "link.txt");
    EXPECT_TRUE(cwcalc::writes_to_stream_file((s / "out.txt").c_str(), stream));
    EXPECT_TRUE(cwcalc::writes_to_stream_file((s / "link.txt").c_str(), stream));
    EXPECT_FALSE(cwcalc::writes_to_stream_file((s / "other.svg").c_str(), stream));
    EXPECT_FALSE(cwcalc::writes_to_stream_file((s / "none.svg").c_str(), stream));
    std::fclose(stream);
    // A pipe is no file.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::FILE* piped = fdopen(ends[1], "w");
    EXPECT_FALSE(cwcalc::writes_to_stream_file((s / "other.svg").c_str(), piped));
    std::fclose(piped);
    close(ends[0]);
}

}  // namespace
