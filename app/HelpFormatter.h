#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

// The help as a person reads it: the usage line, what the game is, then each
// group of flags with the name of the value a flag takes (`--seed N`, set as
// the option's text) and its description wrapped beneath, and the footer.
// None of the parser's own annotations (types, ranges, exclusions) appear:
// the descriptions say what matters. The man page is made from this text.
class HelpFormatter : public CLI::Formatter {
public:
    static constexpr std::size_t kWidth = 79;   // columns of every line
    static constexpr std::size_t kColumn = 24;  // where descriptions start

    std::string make_help(const CLI::App* app, std::string name,
                          CLI::AppFormatMode mode) const override;
    std::string make_group(std::string group, bool positional,
                           std::vector<const CLI::Option*> options) const override;
    std::string make_option(const CLI::Option* option, bool positional) const override;
    std::string make_option_name(const CLI::Option* option, bool positional) const override;
    std::string make_option_opts(const CLI::Option* option) const override;

    // `text` broken at spaces into lines of at most `width` columns, the
    // first one going on from column `first` (what the caller wrote before
    // it), the others indented by `indent` spaces; a word longer than a line
    // stands alone. Each line ends with '\n'.
    [[nodiscard]] static std::string Wrap(const std::string& text, std::size_t indent,
                                          std::size_t width, std::size_t first = 0);
};
