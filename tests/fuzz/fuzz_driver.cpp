// Fuzz targets: the whole driver, from an argument vector to the printed
// text and the exit status, in both forms. The input is split at NUL bytes
// into the argument vector (invocation name first; an empty input is an
// empty vector). Every option that takes a number is fuzzed with what the
// input gives, the probe's among them; the file names of the drawings
// (--template, --pattern, --s1p, however abbreviated) are put into a
// scratch folder of the fuzzer's own, so that no input writes anywhere
// else, even when the fuzzer runs as root in a checkout.
//
// Built with CWCALC_FUZZ_WRITER (the target fuzz_writer), the drawings'
// file names are drawn from a scratch folder of every kind of target the
// writer chooses between (new, regular, read-only, immutable, linked, hard
// linked, a FIFO nobody reads, a folder, a link loop, another user's link,
// FIFO and file in a sticky folder): the first byte of the name picks one.
// After each run, every target a shell's '>' would be refused is as it was,
// and so is the file a refused link names; links are still links, the hard
// links still share their content, and no temporary is left.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/driver.h"
#include "cli/options.h"
#include "report/version.h"

namespace {

// Whether the argument is an option that names a file to write: "--" and
// the beginning of the long name of an option whose value is a file
// (--template, --pattern, --s1p), as getopt_long takes an abbreviation.
// A beginning that two options share ("--p") is counted too: the program
// refuses it as ambiguous, so aiming its value loses nothing. The options
// that take numbers (--probe-position and the others) are not counted.
bool names_a_file(const std::string& arg) {
    if (arg.rfind("--", 0) != 0) {
        return false;
    }
    const std::string name = arg.substr(2, arg.find('=') - 2);
    if (name.empty()) {
        return false;  // "--" ends the options
    }
    for (std::size_t i = 0; !cwcalc::is_end(cwcalc::OPTIONS[i]); ++i) {
        if (cwcalc::OPTIONS[i].completion == cwcalc::Completion::file &&
            std::string(&cwcalc::OPTIONS[i].long_name[0]).rfind(name, 0) == 0) {
            return true;
        }
    }
    return false;
}

// Points every file name of the argument vector into the fuzzer's scratch
// folder: the value of an option that names a file (after '=', or the next
// argument), unless it is "-" (standard output), becomes what aim makes of
// it. No input can then write outside that folder.
template <typename Aim>
void aim_file_names(std::vector<std::string>& args, Aim aim) {
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string& arg = args[i];
        if (!names_a_file(arg)) {
            continue;
        }
        const std::size_t equals = arg.find('=');
        std::string* value = nullptr;
        std::string joined;
        if (equals != std::string::npos) {
            joined = arg.substr(equals + 1);
            value = &joined;
        } else if (i + 1 < args.size()) {
            value = &args[++i];
        }
        if (value != nullptr && *value != "-") {
            *value = aim(*value);
        }
        if (equals != std::string::npos) {
            arg = arg.substr(0, equals + 1) + joined;
        }
    }
}

// The folder of the fuzzer's files: tmpfs where there is one, so that the
// writer's syncs cost nothing; made at the first run, emptied after each,
// removed at exit.
std::string make_scratch(const char* what) {
    std::string name = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    name += "/cwcalc-";
    name += what;
    name += "-XXXXXX";
    if (mkdtemp(name.data()) == nullptr) {
        std::abort();
    }
    return name;
}

constexpr const char* BANNER_START = "Quorvane Circular Waveguide Calculator V" CWCALC_VERSION " (";

// Whether text is one line, beginning with start.
bool is_one_line(const std::string& text, const char* start) {
    return text.rfind(start, 0) == 0 && text.find('\n') == text.size() - 1;
}

void require(bool condition, const char* what, const std::string& out) {
    if (!condition) {
        std::fprintf(stderr, "%s; output:\n%s\n", what, out.c_str());
        std::abort();
    }
}

#ifdef CWCALC_FUZZ_WRITER

// The scratch folder of one run.
std::string& scratch() {
    static std::string folder;
    return folder;
}

// The names a drawing may be given: every kind of target.
const char* const TARGETS[] = {
    "new.svg",         // not there yet
    "file.svg",        // a regular file
    "read-only.svg",   // mode 0444
    "immutable.svg",   // immutable where the file system keeps the flag
    "link.svg",        // a link to file.svg
    "dangling.svg",    // a link to made.svg, not there
    "hard-1.svg",      // two names of one file
    "hard-2.svg",      //
    "fifo",            // a FIFO nobody reads
    "folder",          // a directory
    "folder-link",     // a link to it
    "loop-a",          // links to each other
    "missing/x.svg",   // in a folder that is not there
    "locked/in.svg",   // in a folder of mode 0555
    "file.svg/x.svg",  // below a file
    // In a world-writable sticky folder, as /tmp is, owned by nobody when
    // the fuzzer runs as root: what the kernel protects there.
    "sticky/link.svg",      // nobody's link to ../file.svg
    "sticky/dangling.svg",  // nobody's link to ../made-here.svg, not there
    "sticky/fifo",          // nobody's FIFO
    "sticky/file.svg",      // nobody's file, mode 0666
};
constexpr std::size_t TARGET_COUNT = sizeof TARGETS / sizeof TARGETS[0];

// The place of a name in TARGETS.
std::size_t index_of(const char* name) {
    std::size_t i = 0;
    while (i + 1 < TARGET_COUNT && std::strcmp(TARGETS[i], name) != 0) {
        ++i;
    }
    return i;
}

std::string in_scratch(const char* name) { return scratch() + "/" + name; }

// Removes everything below folder (not following links).
void empty_folder(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        const std::string path = folder + "/" + name;
        struct stat status {};
        if (lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
            chmod(path.c_str(), 0755);
            empty_folder(path);
            rmdir(path.c_str());
        } else {
#ifdef FS_IOC_SETFLAGS
            if (name == "immutable.svg") {
                const int fd = open(path.c_str(), O_RDONLY);
                int flags = 0;
                ioctl(fd, FS_IOC_SETFLAGS, &flags);
                close(fd);
            }
#endif
            unlink(path.c_str());
        }
    }
    closedir(dir);
}

void put_file(const char* name, const char* text, mode_t mode) {
    const std::string path = in_scratch(name);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || write(fd, text, std::strlen(text)) < 0 || close(fd) != 0 ||
        chmod(path.c_str(), mode) != 0) {
        std::abort();
    }
}

// Removes the scratch folder after a run (after a crash it stays, for a
// look).
void remove_scratch() {
    empty_folder(scratch());
    rmdir(scratch().c_str());
}

// Makes every target in the scratch folder.
void plant_targets() {
    put_file("file.svg", "old file\n", 0644);
    put_file("read-only.svg", "old read-only\n", 0444);
    put_file("immutable.svg", "old immutable\n", 0644);
#ifdef FS_IOC_SETFLAGS
    {
        const int fd = open(in_scratch("immutable.svg").c_str(), O_RDONLY);
        int flags = FS_IMMUTABLE_FL;
        ioctl(fd, FS_IOC_SETFLAGS, &flags);  // fails without root, or on tmpfs: a plain file
        close(fd);
    }
#endif
    put_file("hard-1.svg", "old hard link\n", 0644);
    const bool planted =
        symlink("file.svg", in_scratch("link.svg").c_str()) == 0 &&
        symlink("made.svg", in_scratch("dangling.svg").c_str()) == 0 &&
        link(in_scratch("hard-1.svg").c_str(), in_scratch("hard-2.svg").c_str()) == 0 &&
        mkfifo(in_scratch("fifo").c_str(), 0644) == 0 &&
        mkdir(in_scratch("folder").c_str(), 0755) == 0 &&
        symlink("folder", in_scratch("folder-link").c_str()) == 0 &&
        symlink("loop-b", in_scratch("loop-a").c_str()) == 0 &&
        symlink("loop-a", in_scratch("loop-b").c_str()) == 0 &&
        mkdir(in_scratch("locked").c_str(), 0755) == 0;
    put_file("locked/in.svg", "old locked\n", 0644);
    if (!planted || chmod(in_scratch("locked").c_str(), 0555) != 0 ||
        mkdir(in_scratch("sticky").c_str(), 0755) != 0 ||
        chmod(in_scratch("sticky").c_str(), 01777) != 0 || chmod(scratch().c_str(), 0755) != 0) {
        std::abort();
    }
    // Another user's names: made here and given to nobody (as root; as
    // anyone else they stay one's own, which the kernel does not protect).
    put_file("sticky/file.svg", "nobody's file\n", 0666);
    const bool made = symlink("../file.svg", in_scratch("sticky/link.svg").c_str()) == 0 &&
                      symlink("../made-here.svg", in_scratch("sticky/dangling.svg").c_str()) == 0 &&
                      mkfifo(in_scratch("sticky/fifo").c_str(), 0666) == 0;
    if (!made) {
        std::abort();
    }
    constexpr uid_t NOBODY = 65534;
    for (const char* name :
         {"sticky/file.svg", "sticky/link.svg", "sticky/dangling.svg", "sticky/fifo"}) {
        if (geteuid() == 0 && lchown(in_scratch(name).c_str(), NOBODY, NOBODY) != 0) {
            std::abort();
        }
    }
}

// What a target is before the run: whether the kernel lets it be opened
// for writing (as a shell's '>' opens an existing file), and what it holds.
struct Before {
    bool exists;
    bool kernel_refuses;
    struct stat status;
    std::string text;
    ino_t followed_inode;  // of what the name leads to, 0 where the kernel does not say
    // For a link: the file it names, read past the kernel's rules on
    // following, so that a write that went through a refused link shows.
    ino_t linked_inode;
    std::string linked_text;
};

std::string text_of(const std::string& path) {
    std::string text;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    char buffer[4096];
    for (ssize_t n; fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    if (fd >= 0) {
        close(fd);
    }
    return text;
}

Before before_of(const char* name) {
    const std::string path = in_scratch(name);
    Before before{};
    before.exists = lstat(path.c_str(), &before.status) == 0;
    if (!before.exists) {
        return before;
    }
    // A shell's '>' without the truncation: O_CREAT on a file or FIFO that
    // is there (the sticky-folder rules apply only to such an open). A
    // link to nothing is only followed, so that the probe makes nothing.
    struct stat followed {};
    const bool creates = stat(path.c_str(), &followed) == 0 &&
                         (S_ISREG(followed.st_mode) || S_ISFIFO(followed.st_mode));
    const int fd =
        open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | (creates ? O_CREAT : 0), 0);
    before.kernel_refuses = fd < 0 && errno != ENOENT;
    if (fd >= 0) {
        close(fd);
    }
    before.text = text_of(path);
    before.followed_inode = creates || S_ISDIR(followed.st_mode) ? followed.st_ino : 0;
    std::array<char, 4096> link{};
    const ssize_t length = readlink(path.c_str(), link.data(), link.size() - 1);
    struct stat linked {};
    const std::string linked_path = path.substr(0, path.rfind('/') + 1) + link.data();
    if (length > 0 && link[0] != '/' && lstat(linked_path.c_str(), &linked) == 0) {
        before.linked_inode = linked.st_ino;
        before.linked_text = text_of(linked_path);
    }
    return before;
}

// The targets' states before the run, by their place in TARGETS.
std::vector<Before> targets_before() {
    std::vector<Before> states;
    for (const char* name : TARGETS) {
        states.push_back(before_of(name));
    }
    return states;
}

// Whether any name below folder is a writer's temporary.
bool holds_a_temporary(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return false;
    }
    bool found = false;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.rfind(".cwcalc-", 0) == 0) {
            found = true;
        } else if (name != "." && name != ".." && entry->d_type == DT_DIR) {
            found = found || holds_a_temporary(folder + "/" + name);
        }
    }
    closedir(dir);
    return found;
}

// Whether a target the kernel lets be written, among those the run was
// given (picks), leads to the file of that inode.
bool written_through_another(const std::vector<Before>& before,
                             const std::vector<std::size_t>& picks, ino_t inode) {
    for (const std::size_t j : picks) {
        if (!before[j].kernel_refuses && before[j].followed_inode == inode) {
            return true;
        }
    }
    return false;
}

void check_targets(const std::vector<Before>& before, const std::vector<std::size_t>& picks,
                   const std::string& err) {
    for (std::size_t i = 0; i < TARGET_COUNT; ++i) {
        const Before& b = before[i];
        const std::string path = in_scratch(TARGETS[i]);
        if (b.kernel_refuses && b.linked_inode != 0 &&
            !written_through_another(before, picks, b.linked_inode)) {
            std::array<char, 4096> link{};
            require(readlink(path.c_str(), link.data(), link.size() - 1) > 0,
                    "a link the kernel refuses to follow was replaced", err);
            const std::string linked_path = path.substr(0, path.rfind('/') + 1) + link.data();
            struct stat linked {};
            require(lstat(linked_path.c_str(), &linked) == 0 && linked.st_ino == b.linked_inode &&
                        text_of(linked_path) == b.linked_text,
                    "a file was written through a link the kernel refuses to follow",
                    TARGETS[i] + std::string("\n") + err);
        }
        struct stat after {};
        const bool exists = lstat(path.c_str(), &after) == 0;
        if (b.exists) {
            require(exists && (after.st_mode & S_IFMT) == (b.status.st_mode & S_IFMT),
                    "a target changed its kind or went", TARGETS[i] + std::string("\n") + err);
        }
        if (b.kernel_refuses) {
            require(after.st_ino == b.status.st_ino && after.st_mode == b.status.st_mode &&
                        text_of(path) == b.text,
                    "a target the kernel refuses was changed",
                    TARGETS[i] + std::string("\n") + err);
        }
    }
    struct stat one {};
    struct stat two {};
    require(stat(in_scratch("hard-1.svg").c_str(), &one) == 0 &&
                stat(in_scratch("hard-2.svg").c_str(), &two) == 0 && one.st_ino == two.st_ino &&
                one.st_nlink == 2,
            "the hard links no longer share one file", err);
    require(!holds_a_temporary(scratch()), "a temporary was left", err);
    struct stat made {};
    require(!before[index_of("sticky/dangling.svg")].kernel_refuses ||
                lstat(in_scratch("made-here.svg").c_str(), &made) != 0,
            "a file was made through a link the kernel refuses to follow", err);
}

// Points the drawings' file names at the targets: each becomes the target
// its first byte picks. Returns the places in TARGETS of the targets given.
std::vector<std::size_t> aim_at_targets(std::vector<std::string>& args) {
    std::vector<std::size_t> picks;
    aim_file_names(args, [&picks](const std::string& value) {
        picks.push_back(static_cast<unsigned char>(value.empty() ? 0 : value[0]) % TARGET_COUNT);
        return in_scratch(TARGETS[picks.back()]);
    });
    return picks;
}

#else

void remove_scratch();

// The driver's own scratch folder, for the whole process; removed at exit
// (before the name itself goes, as it was registered after it was made).
const std::string& scratch() {
    static const std::string folder = make_scratch("fuzz-driver");
    static const bool removed_at_exit = std::atexit(remove_scratch) == 0;
    (void)removed_at_exit;
    return folder;
}

void remove_scratch() { rmdir(scratch().c_str()); }

// The names a drawing may be given there: three, so that two drawings may
// still be given one file (which the program refuses).
const char* const NAMES[] = {"a.svg", "b.svg", "c.s1p"};

// Removes what a run wrote in the scratch folder.
void empty_scratch() {
    for (const char* name : NAMES) {
        unlink((scratch() + "/" + name).c_str());
    }
}

#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args;
    if (size > 0) {
        args.emplace_back();
        for (std::size_t i = 0; i < size && args.size() <= 5; ++i) {
            if (data[i] == 0) {
                args.emplace_back();
            } else {
                args.back().push_back(static_cast<char>(data[i]));
            }
        }
    }
#ifdef CWCALC_FUZZ_WRITER
    scratch() = make_scratch("fuzz-writer");
    const std::vector<std::size_t> picks = aim_at_targets(args);
    plant_targets();
    const std::vector<Before> before = targets_before();
#else
    // An empty name stays empty, for the program to refuse.
    aim_file_names(args, [](const std::string& value) {
        return value.empty() ? value
                             : scratch() + "/" + NAMES[static_cast<unsigned char>(value[0]) % 3];
    });
#endif
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const int argc = static_cast<int>(args.size());
    const bool options_form = cwcalc::is_options_form(argc, argv.data());

    char* out_buffer = nullptr;
    std::size_t out_length = 0;
    char* err_buffer = nullptr;
    std::size_t err_length = 0;
    std::FILE* out = open_memstream(&out_buffer, &out_length);
    std::FILE* err = open_memstream(&err_buffer, &err_length);
    if (out == nullptr || err == nullptr) {
        std::abort();
    }
    const int status = cwcalc::run_cwcalc(argc, argv.data(), out, err);
    std::fclose(out);
    std::fclose(err);
    const std::string text(out_buffer, out_length);
    const std::string err_text(err_buffer, err_length);
    std::free(out_buffer);
    std::free(err_buffer);

#ifndef CWCALC_FUZZ_WRITER
    empty_scratch();
#endif
#ifdef CWCALC_FUZZ_WRITER
    check_targets(before, picks, err_text);
    remove_scratch();
    if (options_form && status == 1) {
        // A file the writer could not write: one line that names it.
        require(err_text.rfind("cwcalc: ", 0) == 0 && err_text.find('\n') == err_text.size() - 1,
                "a failed write is not one line beginning \"cwcalc: \"", err_text);
        return 0;
    }
#endif
    if (options_form) {
        require(status == 0 || status == 2, "options form: status is neither 0 nor 2", text);
        if (status == 2) {
            require(text.empty(), "a refusal wrote to stdout", text);
            require(err_text.rfind("cwcalc: ", 0) == 0 && err_text.back() == '\n' &&
                        err_text.find('\n') == err_text.size() - 1,
                    "a refusal is not one line beginning \"cwcalc: \"", err_text);
        } else {
            // The one word on stderr a report may have: what the S11 file holds.
            require(!text.empty() && (err_text.empty() || is_one_line(err_text, "cwcalc: wrote ")),
                    "status 0 without output, or with more than what was written on stderr",
                    text + err_text);
        }
        return 0;
    }
    // An argument the scans read only in part is told of in one line.
    require(err_text.empty() || is_one_line(err_text, "cwcalc: read "),
            "the classic form wrote more to stderr than a note on its arguments", err_text);
    require(status == 0 || status == 1, "status is neither 0 nor 1", text);
    require(text.rfind(BANNER_START, 0) == 0, "output does not start with the banner", text);
    if (args.size() != 3) {
        require(status == 1 && text.find("\nUsage: ") != std::string::npos,
                "wrong argument count without usage", text);
    }
    if (status == 0) {
        require(text.find("\nProbe Length (mm): ") != std::string::npos,
                "status 0 without a report", text);
    }
    return 0;
}
