// Writes cwcalc's shell completions for bash, zsh and fish from the one
// table of options and the channel plans, so that they cannot drift from
// the program: generate bash|zsh|fish > FILE.
#include <array>
#include <cstdio>
#include <cstring>

#include "channels/channels.h"
#include "cli/options.h"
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
    cwcalc::put_with_limits(sink, o.help);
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

// The band's channels, separated by spaces.
void put_channels(std::FILE* out, const cwcalc::BandPlan& plan) {
    bool first = true;
    for (const cwcalc::ChannelEntry& entry : plan.channels) {
        std::fprintf(out, "%s%d", first ? "" : " ", entry.channel);
        first = false;
    }
}

template <typename F>
void for_each_option(F f) {
    for (const OptionEntry& o : OPTIONS) {
        if (o.long_name != nullptr) {
            f(o);
        }
    }
}

void bash(std::FILE* out) {
    std::fprintf(out,
                 "# bash completion for cwcalc -*- shell-script -*-\n"
                 "# Made from cwcalc's table of options; do not edit.\n"
                 "_cwcalc() {\n"
                 "  local cur=${COMP_WORDS[COMP_CWORD]} prev=\"\" option=\"\" value=\"\"\n"
                 "  [ \"$COMP_CWORD\" -gt 0 ] && prev=${COMP_WORDS[COMP_CWORD-1]}\n"
                 "  COMPREPLY=()\n"
                 "  # \"--band=5\" reaches here whole, or split at \"=\" (COMP_WORDBREAKS).\n"
                 "  if [[ $cur == --*=* ]]; then\n"
                 "    option=${cur%%%%=*} value=${cur#*=}\n"
                 "  elif [ \"$cur\" = \"=\" ]; then\n"
                 "    option=$prev value=\"\"\n"
                 "  elif [ \"$prev\" = \"=\" ] && [ \"$COMP_CWORD\" -gt 1 ]; then\n"
                 "    option=${COMP_WORDS[COMP_CWORD-2]} value=$cur\n"
                 "  fi\n"
                 "  local prefix=\"\"\n"
                 "  [[ $cur == --*=* ]] && prefix=\"$option=\"\n"
                 "  if [ -n \"$option\" ]; then\n"
                 "    case $option in\n");
    for_each_option([out](const OptionEntry& o) {
        if (o.completion == Completion::band) {
            std::fprintf(out, R"(    --%s) mapfile -t COMPREPLY < <(compgen -P "$prefix" -W ")",
                         o.long_name);
            put_band_names(out);
            std::fprintf(out, "\" -- \"$value\") ;;\n");
        } else if (o.completion == Completion::file) {
            std::fprintf(out,
                         "    --%s) mapfile -t COMPREPLY < <(compgen -P \"$prefix\" -f -- "
                         "\"$value\") ;;\n",
                         o.long_name);
        }
    });
    std::fprintf(out,
                 "    esac\n"
                 "    return 0\n"
                 "  fi\n"
                 "  if [[ $cur == -* ]]; then\n"
                 "    mapfile -t COMPREPLY < <(compgen -W \"");
    bool first = true;
    for_each_option([out, &first](const OptionEntry& o) {
        std::fprintf(out, "%s--%s%s", first ? "" : " ", o.long_name,
                     o.argument != nullptr ? "=" : "");
        first = false;
        if (o.short_name != '\0') {
            std::fprintf(out, " -%c", o.short_name);
        }
    });
    std::fprintf(out,
                 "\" -- \"$cur\")\n"
                 "    # An option that takes a value waits for it after its \"=\".\n"
                 "    [[ ${COMPREPLY[0]-} == *= ]] && compopt -o nospace 2>/dev/null\n"
                 "    return 0\n"
                 "  fi\n"
                 "  # A channel after the diameter: the named band's plan.\n"
                 "  local band=\"\" word i arguments=0\n"
                 "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
                 "    word=${COMP_WORDS[i]}\n"
                 "    case $word in\n"
                 "    --band=*) band=${word#--band=} ;;\n"
                 "    --band | -b) band=${COMP_WORDS[i+1]} ;;\n"
                 "    = | -*) ;;\n"
                 "    *) [ \"${COMP_WORDS[i-1]}\" = \"=\" ] || [ \"${COMP_WORDS[i-1]}\" = -b ] ||\n"
                 "      arguments=$((arguments + 1)) ;;\n"
                 "    esac\n"
                 "    [ \"$word\" = \"=\" ] && [ \"${COMP_WORDS[i-1]}\" = --band ] && "
                 "band=${COMP_WORDS[i+1]}\n"
                 "  done\n"
                 "  [ \"$arguments\" = 1 ] || return 0\n"
                 "  case $band in\n");
    for (const cwcalc::BandPlan& plan : BAND_PLANS) {
        std::fprintf(out, "  %s) mapfile -t COMPREPLY < <(compgen -W \"", plan.name);
        put_channels(out, plan);
        std::fprintf(out, "\" -- \"$cur\") ;;\n");
    }
    std::fprintf(out,
                 "  esac\n"
                 "  return 0\n"
                 "}\n"
                 "complete -F _cwcalc cwcalc\n");
}

void zsh(std::FILE* out) {
    std::fprintf(out,
                 "#compdef cwcalc\n"
                 "# zsh completion for cwcalc, made from its table of options; do not edit.\n"
                 "local -a bands\n"
                 "local band=${${words[(r)--band=*]}#--band=}\n");
    std::fprintf(out, "case $band in\n");
    for (const cwcalc::BandPlan& plan : BAND_PLANS) {
        std::fprintf(out, "  %s) bands=(", plan.name);
        put_channels(out, plan);
        std::fprintf(out, ") ;;\n");
    }
    std::fprintf(out, "esac\n_arguments -s \\\n");
    for_each_option([out](const OptionEntry& o) {
        const char* value = o.completion == Completion::band   ? ":band:("
                            : o.completion == Completion::file ? ":file:_files"
                            : o.argument != nullptr            ? ":value: "
                                                               : "";
        std::fprintf(out, "  '--%s%s[", o.long_name, o.argument != nullptr ? "=" : "");
        put_help(out, o, "'\\''");
        std::fprintf(out, "]%s", value);
        if (o.completion == Completion::band) {
            put_band_names(out);
            std::fprintf(out, ")");
        }
        std::fprintf(out, "' \\\n");
        if (o.short_name != '\0') {
            std::fprintf(out, "  '-%c[", o.short_name);
            put_help(out, o, "'\\''");
            std::fprintf(out, "]%s", o.argument != nullptr ? value : "");
            if (o.completion == Completion::band) {
                put_band_names(out);
                std::fprintf(out, ")");
            }
            std::fprintf(out, "' \\\n");
        }
    });
    std::fprintf(out,
                 "  ':diameter: ' \\\n"
                 "  '::channel:($bands)'\n");
}

void fish(std::FILE* out) {
    std::fprintf(out,
                 "# fish completion for cwcalc, made from its table of options; do not edit.\n"
                 "complete -c cwcalc -f\n");
    for_each_option([out](const OptionEntry& o) {
        std::fprintf(out, "complete -c cwcalc -l %s", o.long_name);
        if (o.short_name != '\0') {
            std::fprintf(out, " -s %c", o.short_name);
        }
        if (o.argument != nullptr) {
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
    for (const cwcalc::BandPlan& plan : BAND_PLANS) {
        std::fprintf(out,
                     "complete -c cwcalc -n 'string match -q -- --band=%s (commandline -opc)' -a '",
                     plan.name);
        put_channels(out, plan);
        std::fprintf(out, "' -d '%s GHz channel'\n", plan.name);
    }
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
