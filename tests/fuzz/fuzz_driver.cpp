// Fuzz targets: the whole driver, from an argument vector to the printed
// text and the exit status, in both forms. The input is split at NUL bytes
// into the argument vector (invocation name first; an empty input is an
// empty vector).
//
// Built with CWCALC_FUZZ_WRITER (the target fuzz_writer), the drawings'
// file names are drawn from a scratch folder of every kind of target the
// writer chooses between (new, regular, read-only, immutable, linked, hard
// linked, a FIFO nobody reads, a folder, a link loop): the first byte of
// the name picks one. After each run, every target the kernel would not
// let be opened for writing is as it was, links are still links, the hard
// links still share their content, and no temporary is left.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/driver.h"
#include "report/version.h"

namespace {

#ifndef CWCALC_FUZZ_WRITER
// Whether the argument could make the program write a file: --template,
// --pattern or any abbreviation of them, except with the value "-"
// (standard output). A fuzzer must not write files wherever its input
// points.
bool writes_a_file(const std::string& arg) {
    if (arg.rfind("--t", 0) != 0 && arg.rfind("--p", 0) != 0) {
        return false;
    }
    const std::size_t equals = arg.find('=');
    return equals == std::string::npos || arg.compare(equals, std::string::npos, "=-") != 0;
}

#endif

constexpr const char* BANNER_START = "Quorvane Circular Waveguide Calculator V" CWCALC_VERSION " (";

void require(bool condition, const char* what, const std::string& out) {
    if (!condition) {
        std::fprintf(stderr, "%s; output:\n%s\n", what, out.c_str());
        std::abort();
    }
}

#ifdef CWCALC_FUZZ_WRITER

// The scratch folder of one run; tmpfs where there is one, so that the
// writer's syncs cost nothing.
std::string& scratch() {
    static std::string folder;
    return folder;
}

void make_scratch() {
    std::string name = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    name += "/cwcalc-fuzz-writer-XXXXXX";
    if (mkdtemp(name.data()) == nullptr) {
        std::abort();
    }
    scratch() = name;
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
};
constexpr std::size_t TARGET_COUNT = sizeof TARGETS / sizeof TARGETS[0];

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
    if (!planted || chmod(in_scratch("locked").c_str(), 0555) != 0) {
        std::abort();
    }
}

// What a target is before the run: whether the kernel lets it be opened
// for writing (as a shell's '>' opens an existing file), and what it holds.
struct Before {
    bool exists;
    bool kernel_refuses;
    struct stat status;
    std::string text;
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
    const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY);
    before.kernel_refuses = fd < 0 && errno != ENOENT;
    if (fd >= 0) {
        close(fd);
    }
    before.text = text_of(path);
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

void check_targets(const std::vector<Before>& before, const std::string& err) {
    for (std::size_t i = 0; i < TARGET_COUNT; ++i) {
        const Before& b = before[i];
        const std::string path = in_scratch(TARGETS[i]);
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
}

// Points the drawings' file names into the scratch folder: the value of
// --t... or --p... (after '=', or the next argument), unless it is "-",
// becomes the target its first byte picks.
void aim_at_targets(std::vector<std::string>& args) {
    const auto aim = [](std::string& value) {
        if (value != "-") {
            const auto pick = static_cast<unsigned char>(value.empty() ? 0 : value[0]);
            value = in_scratch(TARGETS[pick % TARGET_COUNT]);
        }
    };
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string& arg = args[i];
        if (arg.rfind("--t", 0) != 0 && arg.rfind("--p", 0) != 0) {
            continue;
        }
        const std::size_t equals = arg.find('=');
        if (equals != std::string::npos) {
            std::string value = arg.substr(equals + 1);
            aim(value);
            arg = arg.substr(0, equals + 1) + value;
        } else if (i + 1 < args.size()) {
            aim(args[++i]);
        }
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
    make_scratch();
    aim_at_targets(args);
    plant_targets();
    const std::vector<Before> before = targets_before();
#else
    for (const std::string& arg : args) {
        if (writes_a_file(arg)) {
            return -1;  // not added to the corpus
        }
    }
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

#ifdef CWCALC_FUZZ_WRITER
    check_targets(before, err_text);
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
            require(!text.empty() && err_text.empty(), "status 0 without output", text);
        }
        return 0;
    }
    require(err_text.empty(), "the classic form wrote to stderr", err_text);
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
