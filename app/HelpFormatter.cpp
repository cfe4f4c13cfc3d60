/*
 * Lays out CLI11's option table as plain help text. CLI11 calls make_help, whose call to the base
 * class's make_groups comes back through make_group to make_option for the flags of a group. The
 * text of descriptions and footer goes through Wrap, which folds it to the shared width. Nothing
 * is kept between calls, so the output depends on the application's descriptions, groups and
 * option texts alone.
 */
#include "app/HelpFormatter.h"

#include <sstream>

std::string HelpFormatter::Wrap(const std::string& text, std::size_t indent, std::size_t width,
                                std::size_t first) {
    std::string out;
    std::size_t column = first;
    bool lineEmpty = true;  // no word on the current line yet
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        // The 1 is the space before the word: at column 70 of 79 an 8-letter word still fits and a
        // 9-letter one moves down. The first word is never moved, however long.
        if (!lineEmpty && column + 1 + word.size() > width) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
        } else if (!lineEmpty) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        lineEmpty = false;
    }
    return lineEmpty ? out : out + "\n";
}

std::string HelpFormatter::make_help(const CLI::App* app, std::string name,
                                     CLI::AppFormatMode mode) const {
    std::string out = "Usage: " + name + " [OPTIONS]\n\n";
    out += Wrap(app->get_description(), 0, kWidth) + "\n";
    out += make_groups(app, mode);
    // The footer's paragraphs, each wrapped on its own.
    std::istringstream footer(app->get_footer());
    for (std::string paragraph; std::getline(footer, paragraph);) {
        out += "\n" + Wrap(paragraph, 0, kWidth);
    }
    return out;
}

std::string HelpFormatter::make_group(std::string group, bool positional,
                                      std::vector<const CLI::Option*> options) const {
    // The groups come one after another, a blank line between them.
    std::string out = group + ":\n";
    for (const CLI::Option* option : options) out += make_option(option, positional);
    return out;
}

std::string HelpFormatter::make_option(const CLI::Option* option, bool positional) const {
    std::string left = "  " + make_option_name(option, positional) + make_option_opts(option);
    const std::string text = option->get_description();
    if (text.empty()) return left + "\n";
    // At least two spaces part name and description: 22 characters stay on the line, 23 push the
    // description to the next.
    if (left.size() + 2 > kColumn) {
        left += "\n";
        left += std::string(kColumn, ' ');
    } else {
        left.resize(kColumn, ' ');
    }
    return left + Wrap(text, kColumn, kWidth, kColumn);
}

std::string HelpFormatter::make_option_name(const CLI::Option* option, bool positional) const {
    std::string names = CLI::Formatter::make_option_name(option, positional);
    // Resuming at + 2 steps over the comma and the new space, so "-h,--help" becomes "-h, --help".
    for (std::size_t at = names.find(','); at != std::string::npos; at = names.find(',', at + 2)) {
        names.insert(at + 1, " ");
    }
    return names;
}

std::string HelpFormatter::make_option_opts(const CLI::Option* option) const {
    return option->get_option_text().empty() ? std::string() : " " + option->get_option_text();
}
