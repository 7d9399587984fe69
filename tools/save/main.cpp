// lumen-save: save files as JSON (show), the fields two files differ in (diff), and a changed
// copy of one field (set).
#include <CLI/CLI.hpp>

#include <iostream>

#include "SaveCommands.h"

// Declares the three subcommands, parses the command line into plain strings, then hands them to
// one savetool function, whose return value becomes the process exit code.
int main(int argc, char** argv) {
    CLI::App app{
        "lumen-save: the game's save files as JSON.\n"
        "Slot files GameLumen<n>.dat, the quick save LumenQuick.dat and the carry-over file\n"
        "LumenTurn.dat hold a save record (7068 bytes), GameLumenFile.dat the settings record\n"
        "(2200 bytes); a file of another name is told by its size. Fields are named as in the\n"
        "runner's state dump: record.gold, record.property[3][19], events[12].done,\n"
        "settings.slotUsed[0] (\"record.\" or \"settings.\" may be left out). Texts that are not\n"
        "UTF-8 show each stray byte as \\u0080..\\u00ff. Errors exit with 2."};
    // Exactly one subcommand must be given. The dispatch at the end relies on this: when neither
    // show nor diff was parsed, it can only be set.
    app.require_subcommand(1);

    // CLI11 keeps references to these strings and fills them during parse, so they must outlive
    // it. All three subcommands can bind file because a run accepts just one of them.
    std::string file, other, field, value, output;
    CLI::App* show = app.add_subcommand("show", "print every named field of a save or settings file as JSON");
    show->add_option("FILE", file, "the file")->required();

    CLI::App* diff = app.add_subcommand("diff", "list the fields two files differ in: path, value in A, value in B");
    diff->add_option("A", file, "the first file")->required();
    diff->add_option("B", other, "the second file")->required();
    diff->footer("Exit 0 when every field is the same, 1 when some differ, 2 on an error.");

    CLI::App* set = app.add_subcommand("set", "write a copy of the file with one field changed");
    set->add_option("FILE", file, "the file")->required();
    set->add_option("FIELD", field, "the field, e.g. record.gold or property[0][19]")->required();
    // Kept as text because the type to check against depends on which FIELD is named.
    set->add_option("VALUE", value, "the new value, checked against the field's type")->required();
    set->add_option("-o,--output", output, "where to write the changed copy (default: FILE itself)");
    set->footer("The file is written to a temporary file beside it and renamed over it, so it is\n"
                "either the old or the complete new one.");

    // Nothing is read or written before parsing succeeds, so a wrong command line leaves the files
    // untouched.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help is a parse "error" that exits 0; a wrong command line exits 2.
        return app.exit(e) == 0 ? 0 : 2;
    }
    // A subcommand converts to true once it was parsed.
    if (*show) return savetool::Show(file, std::cout, std::cerr);
    if (*diff) return savetool::DiffFiles(file, other, std::cout, std::cerr);
    // Without -o, output is still empty here, which stands for writing back to FILE.
    return savetool::Set(file, field, value, output, std::cout, std::cerr);
}
