// The file writer against each kind of target, each case in a scratch
// folder of its own: what the folder holds afterwards (names, kinds, modes,
// contents, no stray temporary) and the error.
#include "files/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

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

}  // namespace
