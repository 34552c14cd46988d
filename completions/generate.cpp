// Writes cwcalc's shell completions for bash, zsh and fish from the one
// table of options and the channel plans, so that they cannot drift from
// the program: generate bash|zsh|fish > FILE.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "channels/channels.h"
#include "cli/options.h"
#include "cli/values.h"
#include "report/sink.h"
#include "report/words.h"

namespace {

using cwcalc::BAND_PLANS;
using cwcalc::Completion;
using cwcalc::OptionEntry;
using cwcalc::OPTIONS;

// The option's help on one line (continuation lines joined by a space),
// with the limits it names said as --help says them.
void put_help(std::FILE* out, const OptionEntry& o, const char* quote_escape) {
    std::array<char, 1024> help{};
    cwcalc::Sink sink = cwcalc::buffer_sink(help.data(), help.size() - 1);
    cwcalc::put_with_limits(sink, &o.help[0]);
    for (const char* p = help.data(); *p != '\0'; ++p) {
        if (*p == '\n') {
            std::fputc(' ', out);
        } else if (*p == '\'') {
            std::fputs(quote_escape, out);
        } else {
            std::fputc(*p, out);
        }
    }
}

// The band names, separated by spaces: "2.4 5 6".
void put_band_names(std::FILE* out) {
    for (std::size_t i = 0; i < BAND_PLANS.size(); ++i) {
        std::fprintf(out, "%s%s", i == 0 ? "" : " ", BAND_PLANS[i].name);
    }
}

// The band's channels in numeric order (the plan holds them ascending),
// separated by spaces.
void put_channels(std::FILE* out, const cwcalc::BandPlan& plan) {
    bool first = true;
    for (const cwcalc::ChannelEntry& entry : plan.channels) {
        std::fprintf(out, "%s%d", first ? "" : " ", entry.channel);
        first = false;
    }
}

// The spellings of the band's name that --band takes (with its unit in any
// case), in lower case and separated by sep: "5", "5g", "5ghz". For the band
// a channel is read in when none is named, first the text empty stands for.
void put_band_spellings(std::FILE* out, const cwcalc::BandPlan& plan, const char* sep,
                        const char* empty) {
    if (plan.band == cwcalc::BANDS_WITHOUT_NAME[0]) {
        std::fprintf(out, "%s%s", empty, sep);
    }
    std::fputs(plan.name, out);
    for (const char* suffix : {"g", "ghz"}) {
        std::array<char, 16> lower{};
        std::array<char, 16> upper{};
        std::snprintf(lower.data(), lower.size(), "%s%s", plan.name, suffix);
        std::snprintf(upper.data(), upper.size(), "%s%s", plan.name, suffix);
        for (char& c : upper) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        if (cwcalc::read_band(lower.data()) == plan.band &&
            cwcalc::read_band(upper.data()) == plan.band) {
            std::fprintf(out, "%s%s", sep, lower.data());
        }
    }
}

// One case of a shell's switch per band plan: open, the band's spellings
// joined by sep (empty for no band), between, its channels, close.
void put_band_cases(std::FILE* out, const char* open, const char* sep, const char* empty,
                    const char* between, const char* close) {
    for (const cwcalc::BandPlan& plan : BAND_PLANS) {
        std::fputs(open, out);
        put_band_spellings(out, plan, sep, empty);
        std::fputs(between, out);
        put_channels(out, plan);
        std::fputs(close, out);
    }
}

// Where the command line's arguments stand: the options that give the can
// in place of DIAMETER (so CHANNEL comes first) and the one that gives a
// frequency in place of CHANNEL.
constexpr std::array<std::size_t, 2> CAN_MEASURES{cwcalc::option_index("outer"),
                                                  cwcalc::option_index("circumference")};
constexpr std::size_t FREQUENCY = cwcalc::option_index("mhz");
constexpr std::size_t BAND = cwcalc::option_index("band");

bool is_can_measure(const OptionEntry& o) {
    return std::any_of(CAN_MEASURES.begin(), CAN_MEASURES.end(),
                       [&o](std::size_t i) { return &OPTIONS[i] == &o; });
}

template <typename F>
void for_each_option(F f) {
    for (const OptionEntry& o : OPTIONS) {
        if (!cwcalc::is_end(o)) {
            f(o);
        }
    }
}

bool is_frequency(const OptionEntry& o) { return &o == &OPTIONS[FREQUENCY]; }

// The options that set a flag of the word walk, and the flag: the can's
// measures (measure) and --mhz (frequency).
struct FlagOptions {
    bool (*is)(const OptionEntry&);
    const char* flag;
};
constexpr std::array<FlagOptions, 2> FLAG_OPTIONS{
    {{is_can_measure, "measure"}, {is_frequency, "frequency"}}};

// The options keep picks, as alternatives of a shell case pattern separated
// by sep: "--wall | --tolerance", each followed by suffix ("=*" for the form
// with the value in the same word) or, without one, with its short name too.
template <typename Keep>
void put_pattern(std::FILE* out, Keep keep, const char* suffix, const char* sep) {
    bool first = true;
    for_each_option([&](const OptionEntry& o) {
        if (!keep(o)) {
            return;
        }
        std::fprintf(out, "%s--%s%s", first ? "" : sep, &o.long_name[0], suffix);
        first = false;
        if (o.short_name != '\0' && suffix[0] == '\0') {
            std::fprintf(out, "%s-%c", sep, o.short_name);
        }
    });
}

// The case arms, in sh syntax (bash and zsh), that read the words before
// the one completed into band, measure (a can measure given), frequency
// (--mhz given), arguments (DIAMETER and CHANNEL so far) and expect (what
// the next word is the value of: band, file or number).
void put_word_walk(std::FILE* out, const char* indent) {
    const auto band = [](const OptionEntry& o) { return &o == &OPTIONS[BAND]; };
    const auto other = [&](const OptionEntry& o) {
        return cwcalc::takes_value(o) && !band(o) && !is_can_measure(o) && !is_frequency(o) &&
               o.completion != Completion::file;
    };
    const auto file = [](const OptionEntry& o) { return o.completion == Completion::file; };
    std::fprintf(out, "%s", indent);
    put_pattern(out, band, "", " | ");
    std::fprintf(out, ") expect=band ;;\n%s", indent);
    put_pattern(out, band, "=*", " | ");
    std::fprintf(out, ") band=${word#*=} ;;\n%s-%c?*) band=${word#-%c} ;;\n%s", indent,
                 OPTIONS[BAND].short_name, OPTIONS[BAND].short_name, indent);
    for (const FlagOptions& f : FLAG_OPTIONS) {
        put_pattern(out, f.is, "", " | ");
        std::fprintf(out, ") %s=1 expect=number ;;\n%s", f.flag, indent);
        put_pattern(out, f.is, "=*", " | ");
        std::fprintf(out, ") %s=1 ;;\n%s", f.flag, indent);
    }
    put_pattern(out, file, "", " | ");
    std::fprintf(out, ") expect=file ;;\n%s", indent);
    put_pattern(out, other, "", " | ");
    std::fprintf(out,
                 ") expect=number ;;\n"
                 "%s-[0-9.]*) arguments=$((arguments + 1)) ;; # -5 is a number, not an option\n"
                 "%s-*) ;;\n"
                 "%s*) arguments=$((arguments + 1)) ;;\n",
                 indent, indent, indent);
}

void bash(std::FILE* out) {
    std::fprintf(out,
                 "# bash completion for cwcalc -*- shell-script -*-\n"
                 "# Made from cwcalc's table of options; do not edit.\n"
                 "\n"
                 "# The channels of the band named $1, in numeric order.\n"
                 "_cwcalc_channels() {\n"
                 "  case ${1,,} in\n");
    put_band_cases(out, "  ", " | ", "\"\"", ") echo \"", "\" ;;\n");
    std::fprintf(out,
                 "  esac\n"
                 "}\n"
                 "\n"
                 "_cwcalc() {\n"
                 "  local cur=${COMP_WORDS[COMP_CWORD]} word i\n"
                 "  COMPREPLY=()\n"
                 "  # bash splits \"--band=5\" at \"=\" (COMP_WORDBREAKS): join it again.\n"
                 "  local -a words=()\n"
                 "  local joining=false\n"
                 "  for ((i = 1; i <= COMP_CWORD; i++)); do\n"
                 "    word=${COMP_WORDS[i]}\n"
                 "    if [ \"$word\" = \"=\" ] && [ ${#words[@]} -gt 0 ] && "
                 "[[ ${words[-1]} == --* && ${words[-1]} != *=* ]]; then\n"
                 "      words[-1]+=\"=\"; joining=true\n"
                 "    elif $joining; then\n"
                 "      words[-1]+=$word; joining=false\n"
                 "    else\n"
                 "      words+=(\"$word\")\n"
                 "    fi\n"
                 "  done\n"
                 "  local current=${words[-1]-}\n"
                 "  local band=\"\" expect=\"\" measure=0 frequency=0 arguments=0\n"
                 "  for ((i = 0; i < ${#words[@]} - 1; i++)); do\n"
                 "    word=${words[i]}\n"
                 "    if [ -n \"$expect\" ]; then\n"
                 "      [ \"$expect\" = band ] && band=$word\n"
                 "      expect=\"\"\n"
                 "      continue\n"
                 "    fi\n"
                 "    case $word in\n");
    put_word_walk(out, "    ");
    std::fprintf(out,
                 "    esac\n"
                 "  done\n"
                 "  # An option's value, in its own word or after its \"=\" (where bash\n"
                 "  # completes only what follows the \"=\" when it split the word there).\n"
                 "  local value=$current prefix=\"\"\n"
                 "  if [ -z \"$expect\" ] && [[ $current == --*=* ]]; then\n"
                 "    value=${current#*=}\n"
                 "    [ \"$cur\" = \"$current\" ] && prefix=${current%%%%=*}=\n"
                 "    case ${current%%%%=*} in\n"
                 "    ");
    put_pattern(
        out, [](const OptionEntry& o) { return o.completion == Completion::band; }, "", " | ");
    std::fprintf(out, ") expect=band ;;\n    ");
    put_pattern(
        out, [](const OptionEntry& o) { return o.completion == Completion::file; }, "", " | ");
    std::fprintf(out,
                 ") expect=file ;;\n"
                 "    *) expect=number ;;\n"
                 "    esac\n"
                 "  fi\n"
                 "  case $expect in\n"
                 "  band) mapfile -t COMPREPLY < <(compgen -P \"$prefix\" -W \"");
    put_band_names(out);
    std::fprintf(out,
                 "\" -- \"$value\"); return 0 ;;\n"
                 "  file) mapfile -t COMPREPLY < <(compgen -P \"$prefix\" -f -- \"$value\"); "
                 "return 0 ;;\n"
                 "  number) return 0 ;;\n"
                 "  esac\n"
                 "  if [[ $current == -* ]]; then\n"
                 "    mapfile -t COMPREPLY < <(compgen -W \"");
    bool first = true;
    for_each_option([out, &first](const OptionEntry& o) {
        std::fprintf(out, "%s--%s%s", first ? "" : " ", &o.long_name[0],
                     cwcalc::takes_value(o) ? "=" : "");
        first = false;
        if (o.short_name != '\0') {
            std::fprintf(out, " -%c", o.short_name);
        }
    });
    std::fprintf(out,
                 "\" -- \"$current\")\n"
                 "    # An option that takes a value waits for it after its \"=\".\n"
                 "    [[ ${COMPREPLY[0]-} == *= ]] && compopt -o nospace 2>/dev/null\n"
                 "    return 0\n"
                 "  fi\n"
                 "  # CHANNEL follows DIAMETER, or comes first where the can is measured\n"
                 "  # from outside; --mhz takes its place.\n"
                 "  [ \"$frequency\" = 0 ] && [ \"$arguments\" = $((1 - measure)) ] || return 0\n"
                 "  mapfile -t COMPREPLY < <(compgen -W \"$(_cwcalc_channels \"$band\")\" -- "
                 "\"$current\")\n"
                 "  compopt -o nosort 2>/dev/null\n"
                 "  return 0\n"
                 "}\n"
                 "complete -F _cwcalc cwcalc\n");
}

// One _arguments rule for the option (and one for its short name).
void put_zsh_rule(std::FILE* out, const OptionEntry& o, bool short_name) {
    const char* value = o.completion == Completion::band   ? ":band:("
                        : o.completion == Completion::file ? ":file:_files"
                        : cwcalc::takes_value(o)           ? ":value: "
                                                           : "";
    if (short_name) {
        std::fprintf(out, "    '-%c%s[", o.short_name, cwcalc::takes_value(o) ? "+" : "");
    } else {
        std::fprintf(out, "    '--%s%s[", &o.long_name[0], cwcalc::takes_value(o) ? "=" : "");
    }
    put_help(out, o, "'\\''");
    std::fprintf(out, "]%s", value);
    if (o.completion == Completion::band) {
        put_band_names(out);
        std::fprintf(out, ")");
    }
    std::fprintf(out, "'\n");
}

void zsh(std::FILE* out) {
    std::fprintf(out,
                 "#compdef cwcalc\n"
                 "# zsh completion for cwcalc, made from its table of options; do not edit.\n"
                 "local context state state_descr line word expect=\"\" band=\"\"\n"
                 "typeset -A opt_args\n"
                 "local -i i measure=0 frequency=0 arguments=0\n"
                 "for ((i = 2; i < CURRENT; i++)); do\n"
                 "  word=${words[i]}\n"
                 "  if [[ -n $expect ]]; then\n"
                 "    [[ $expect == band ]] && band=$word\n"
                 "    expect=\"\"\n"
                 "    continue\n"
                 "  fi\n"
                 "  case $word in\n");
    put_word_walk(out, "  ");
    std::fprintf(out,
                 "  esac\n"
                 "done\n"
                 "local -a channels argument_rules\n"
                 "case ${band:l} in\n");
    put_band_cases(out, "  (", "|", "", ") channels=(", ") ;;\n");
    std::fprintf(out, "esac\nargument_rules=(\n");
    for_each_option([out](const OptionEntry& o) {
        put_zsh_rule(out, o, false);
        if (o.short_name != '\0') {
            put_zsh_rule(out, o, true);
        }
    });
    std::fprintf(out,
                 ")\n"
                 "# CHANNEL follows DIAMETER, or comes first where the can is measured from\n"
                 "# outside; --mhz takes its place.\n"
                 "if ((frequency)); then\n"
                 "  argument_rules+=(':diameter: ')\n"
                 "elif ((measure)); then\n"
                 "  argument_rules+=(':channel:->channel')\n"
                 "else\n"
                 "  argument_rules+=(':diameter: ' ':channel:->channel')\n"
                 "fi\n"
                 "_arguments -s $argument_rules && return 0\n"
                 "[[ $state == channel ]] && _wanted -V channels expl channel compadd -a "
                 "channels\n");
}

void fish(std::FILE* out) {
    std::fprintf(out,
                 "# fish completion for cwcalc, made from its table of options; do not edit.\n"
                 "complete -c cwcalc -f\n"
                 "\n"
                 "# The channels, in numeric order, where the word completed is CHANNEL:\n"
                 "# after DIAMETER, or first where the can is measured from outside, and\n"
                 "# never with --mhz.\n"
                 "function __cwcalc_channels\n"
                 "    set -l band ''\n"
                 "    set -l expect ''\n"
                 "    set -l measure 0\n"
                 "    set -l frequency 0\n"
                 "    set -l arguments 0\n"
                 "    set -l words (commandline -opc)\n"
                 "    set -e words[1]\n"
                 "    for word in $words\n"
                 "        if test -n \"$expect\"\n"
                 "            test $expect = band; and set band $word\n"
                 "            set expect ''\n"
                 "            continue\n"
                 "        end\n"
                 "        if string match -qr -- '^-[0-9.]' $word\n"
                 "            set arguments (math $arguments + 1)\n"
                 "            continue\n"
                 "        end\n"
                 "        switch $word\n"
                 "            case ");
    const auto band = [](const OptionEntry& o) { return &o == &OPTIONS[BAND]; };
    const auto other = [&](const OptionEntry& o) {
        return cwcalc::takes_value(o) && !band(o) && !is_can_measure(o) && !is_frequency(o);
    };
    put_pattern(out, band, "", " ");
    std::fprintf(out, "\n                set expect band\n            case ");
    put_pattern(out, band, "=\\*", " ");
    std::fprintf(out,
                 "\n                set band (string replace -r -- '^[^=]*=' '' $word)\n"
                 "            case '-%c*'\n"
                 "                set band (string sub -s 3 -- $word)\n"
                 "            case ",
                 OPTIONS[BAND].short_name);
    for (const FlagOptions& f : FLAG_OPTIONS) {
        put_pattern(out, f.is, "", " ");
        std::fprintf(out,
                     "\n                set %s 1\n                set expect value\n"
                     "            case ",
                     f.flag);
        put_pattern(out, f.is, "=\\*", " ");
        std::fprintf(out, "\n                set %s 1\n            case ", f.flag);
    }
    put_pattern(out, other, "", " ");
    std::fprintf(out,
                 "\n                set expect value\n"
                 "            case '-*'\n"
                 "            case '*'\n"
                 "                set arguments (math $arguments + 1)\n"
                 "        end\n"
                 "    end\n"
                 "    test -z \"$expect\" -a $frequency = 0 -a $arguments = (math 1 - $measure)\n"
                 "    or return\n"
                 "    switch (string lower -- $band)\n");
    put_band_cases(out, "        case ", " ", "''", "\n            printf '%s\\n' ", "\n");
    std::fprintf(out, "    end\nend\n\n");
    for_each_option([out](const OptionEntry& o) {
        std::fprintf(out, "complete -c cwcalc -l %s", &o.long_name[0]);
        if (o.short_name != '\0') {
            std::fprintf(out, " -s %c", o.short_name);
        }
        if (cwcalc::takes_value(o)) {
            std::fprintf(out, " -r");
        }
        if (o.completion == Completion::file) {
            std::fprintf(out, " -F");
        } else if (o.completion == Completion::band) {
            std::fprintf(out, " -x -a '");
            put_band_names(out);
            std::fprintf(out, "'");
        }
        std::fprintf(out, " -d '");
        put_help(out, o, "\\'");
        std::fprintf(out, "'\n");
    });
    std::fprintf(out, "complete -c cwcalc -k -a '(__cwcalc_channels)' -d channel\n");
}

}  // namespace

int main(int argc, char** argv) {
    const char* shell = argc == 2 ? argv[1] : "";
    if (std::strcmp(shell, "bash") == 0) {
        bash(stdout);
    } else if (std::strcmp(shell, "zsh") == 0) {
        zsh(stdout);
    } else if (std::strcmp(shell, "fish") == 0) {
        fish(stdout);
    } else {
        std::fprintf(stderr, "usage: generate bash|zsh|fish\n");
        return 2;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
