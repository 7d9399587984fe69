// lumen-convert: the authors' script conversions on a folder of their own.
#include <CLI/CLI.hpp>

#include <iostream>

#include "ConvertCommands.h"

// Declares the subcommands, lets the parser fill one Options object and then calls the function of
// the subcommand that was given. The function's result becomes the exit code.
int main(int argc, char** argv) {
    CLI::App app{
        "lumen-convert: the script conversions for authors.\n"
        "DIR is the authors' development folder (the one the game would look for as kbx/ in its\n"
        "writable folder). Every output document is created anew (an empty document with the\n"
        "root GameDefaultRoot) before the conversion writes its keys into it, so a run replaces\n"
        "what an earlier run wrote. One line is printed per converted file, then a summary; the\n"
        "exit code is 1 when the folder or an input is missing or nothing was converted, 2 for a\n"
        "command line that does not parse."};
    // Exactly one subcommand must be given. A call without one is a parse error and exits with 2,
    // and the last return of main relies on this.
    app.require_subcommand(1);
    app.fallthrough();  // --resources may follow the command too
    // The parser keeps references to these fields and writes them during parse, so the object has
    // to live until then. The subcommands share the fields; those that the chosen one does not use
    // stay empty.
    convert::Options o;
    // The folder check runs while parsing, so a missing resource folder ends with exit code 2. A
    // missing DIR has no such check and is reported by the command itself with 1.
    app.add_option("--resources", o.resources,
                   "a folder searched for the chapters' current scripts before the game's own\n"
                   "resource folder (may be repeated; earlier folders win)")
        ->check(CLI::ExistingDirectory);

    // The app owns the subcommand; the pointer is kept to add its arguments and to ask after
    // parsing whether it was chosen.
    CLI::App* text = app.add_subcommand("text-to-xml", "tagged text DIR/PREFIX<n>.txt -> chapter documents DIR/PREFIX<n>.xml");
    text->footer(
        "Tagged text DIR/PREFIX<n>.txt (n = 0..599) -> chapter document DIR/PREFIX<n>.xml.\n"
        "The text holds <Role>, <Scene>, <Music>, <Sound> and <Text1> ... <TextN> elements;\n"
        "N is the number of the last line element. Missing elements give empty values; values\n"
        "are cut at 511 bytes; only the first 81,919 bytes of a file are read.");
    // A name without dashes makes a positional argument. Positionals are filled in the order they
    // are added, so DIR has to come before PREFIX.
    text->add_option("DIR", o.dir, "the development folder")->required();
    text->add_option("PREFIX", o.prefix, "file name before the number, e.g. Chapter")->required();

    CLI::App* xml = app.add_subcommand("xml-to-xml", "chapter documents DIR/PREFIX<n>.xml -> DIR/New/Chapter<n>.xml");
    xml->footer(
        "Chapter documents DIR/PREFIX<n>.xml (n = 0..599) -> DIR/New/Chapter<n>.xml with only\n"
        "Role, Scene, Music, Sound and the line keys, in that order.");
    xml->add_option("DIR", o.dir, "the development folder")->required();
    xml->add_option("PREFIX", o.prefix, "file name before the number")->required();

    CLI::App* base64 = app.add_subcommand("base64", "script and data documents -> DIR/Base64/<name>.xml, values in Base64");
    base64->footer(
        "Documents DIR/PREFIX<name>.xml (Button, Data, Event, GodChapter, Message, MessageControl,\n"
        "Phone, PhoneControl, Photo, Property, Select, Teach, Vote, Chapter0..Chapter599) ->\n"
        "DIR/Base64/<name>.xml with each value written as \"z\" + Base64 (an empty value stays empty).");
    base64->add_option("DIR", o.dir, "the development folder")->required();
    // Required even when there is no prefix: passing "" makes the command look for DIR/Button.xml
    // and so on.
    base64->add_option("PREFIX", o.prefix, "file name before the document name (may be \"\")")->required();

    // Shared by the help of both version commands. Their own text is wrapped in std::string
    // because two character pointers cannot be joined with +.
    const char* versionText =
        "The version text holds the chapter's lines in new wording, one entry per line:\n"
        "  1）narration            (or 1) with an ASCII parenthesis)\n"
        "  2）speaker name\n"
        "  2）spoken words         (two lines with one number: speaker, then words)\n"
        "Lines end with CR LF (a bare LF is taken too). Every marker of the chapter's current\n"
        "script line (found through --resources, then the game's resource folder) is kept.";
    CLI::App* version = app.add_subcommand("version", "merge a re-worded version of one chapter into its script lines");
    version->footer(std::string("Merge DIR/FOLDER/NAME.txt into the script NAME.xml -> DIR/FOLDERXml/NAME.xml\n"
                               "and the tagged text DIR/FOLDERTxt/NAME.txt.\n") + versionText);
    version->add_option("DIR", o.dir, "the development folder")->required();
    version->add_option("FOLDER", o.folder, "the folder of the version texts, inside DIR")->required();
    // Given without an extension: FOLDER V2 and NAME Chapter1 read DIR/V2/Chapter1.txt.
    version->add_option("NAME", o.name, "the chapter, e.g. Chapter1")->required();

    CLI::App* versionAll = app.add_subcommand("version-all", "the version merge for every chapter with a version text");
    versionAll->footer(std::string("The version merge for every DIR/FOLDER/Chapter<n>.txt (n = 0..699).\n") + versionText);
    versionAll->add_option("DIR", o.dir, "the development folder")->required();
    // There is no NAME here, since the command tries the chapter numbers itself.
    versionAll->add_option("FOLDER", o.folder, "the folder of the version texts, inside DIR")->required();

    // The library's exit call prints the help or the error and returns one of several codes, which
    // are folded into 0 or 2 here.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help is a parse "error" that exits 0; a wrong command line exits 2.
        return app.exit(e) == 0 ? 0 : 2;
    }
    // A subcommand tests as true once it was parsed.
    if (*text) return convert::TextToXml(o, std::cout, std::cerr);
    if (*xml) return convert::XmlToXml(o, std::cout, std::cerr);
    if (*base64) return convert::Base64(o, std::cout, std::cerr);
    if (*version) return convert::Version(o, std::cout, std::cerr);
    // One subcommand is certain by now, so only version-all is left.
    return convert::VersionAll(o, std::cout, std::cerr);
}
