/*
 * Runs a whole generation in two phases: read and check everything, then write. The first phase
 * gathers the specs of all manifests and the list of XML files, and Run::check claims every output
 * name. Only then does the output folder get prepared and the pictures, particles, sounds and data
 * files go out, in that order, through Run::emit. Failures travel as a false return with the
 * reason in the shared error string, and the first one ends the run. Lists are sorted where they
 * come from the file system, so logs and messages keep the same order from run to run.
 */
#include "Generator.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "OggVorbis.h"
#include "OutputFolder.h"
#include "ParticleManifest.h"
#include "PictureManifest.h"
#include "PictureRenderer.h"
#include "PngEncoder.h"
#include "SheetBuilder.h"
#include "SoundManifest.h"
#include "Synth.h"

namespace contentgen {

namespace fs = std::filesystem;

namespace {

// A missing manifest is an empty one: a fixture folder may hold only what it tests.
bool readManifest(const std::string& dir, const char* name, std::string& text, std::string& error) {
    fs::path path = fs::path(dir) / name;
    text.clear();
    std::error_code ec;
    // The ec overload reports trouble without throwing. Text was cleared above, so a missing file
    // leaves the caller with an empty string to parse.
    if (!fs::exists(path, ec)) return true;
    if (!readFileText(path.string(), text)) {
        error = "cannot read " + path.string();
        return false;
    }
    return true;
}

// A manifest and its topic files beside it ("pictures.txt", then "pictures-home.txt" ...), so
// each part of the game can keep its pictures in a file of its own. Name order, stable.
bool manifestNames(const std::string& dir, const char* name, std::vector<std::string>& names, std::string& error) {
    // The main file goes first whether it exists or not, since readManifest takes a missing one as
    // empty.
    names = {name};
    const std::string stem = fs::path(name).stem().string() + "-", ext = fs::path(name).extension().string();
    std::vector<std::string> topics;
    std::error_code ec;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string n = it->path().filename().string();
        // For "pictures.txt" the stem is "pictures-" (9 characters) and the extension ".txt" (4),
        // so a name needs more than 13 characters: "pictures-home.txt" passes and "pictures-.txt"
        // does not. The rfind from position 0 is a plain prefix test.
        if (it->is_regular_file() && n.size() > stem.size() + ext.size() && n.rfind(stem, 0) == 0 &&
            it->path().extension() == ext)
            topics.push_back(n);
    }
    // The loop also stops on a listing error, so ec must be looked at here; otherwise a half-read
    // folder would pass for a complete one.
    if (ec) {
        error = "cannot list " + dir + ": " + ec.message();
        return false;
    }
    // Directory order is unspecified, so sorting is what fixes the order of entries in the run.
    std::sort(topics.begin(), topics.end());
    names.insert(names.end(), topics.begin(), topics.end());
    return true;
}

// Reads and parses every file of one manifest, each entry tagged with its file.
template <typename Spec, typename Parse>
bool readManifests(const std::string& dir, const char* name, Parse parse, std::vector<Spec>& out,
                   std::string& error) {
    std::vector<std::string> names;
    if (!manifestNames(dir, name, names, error)) return false;
    for (const std::string& n : names) {
        std::string text;
        if (!readManifest(dir, n.c_str(), text, error)) return false;
        std::vector<Spec> specs;
        ManifestError bad;
        if (!parse(text, (fs::path(dir) / n).string(), specs, bad)) {
            error = bad.text();
            return false;
        }
        // The parser sees only text and a path for its messages. The bare file name is stored here
        // because check() later needs it to point at an entry's manifest.
        for (Spec& spec : specs) spec.file = n;
        out.insert(out.end(), specs.begin(), specs.end());
    }
    return true;
}

// FNV-1a hash of a sound's name, passed to encodeOgg so that the same name gives the same number
// on every run and platform. The unsigned char matters: a signed one would sign-extend bytes above
// 0x7F and change the result. Overflow simply wraps at 32 bits.
uint32_t fnv1a(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

std::string plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Script and data files anywhere below the content folder, in a stable order.
bool listDataFiles(const std::string& dir, std::vector<fs::path>& files, std::string& error) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // The extension must match exactly, so on any platform "a.XML" is not picked up.
        if (it->is_regular_file() && it->path().extension() == ".xml") files.push_back(it->path());
    }
    if (ec) {
        error = "cannot list " + dir + ": " + ec.message();
        return false;
    }
    std::sort(files.begin(), files.end());
    return true;
}

// State shared by the steps of one run. It holds references to the caller's options, summary, log
// and error, so it must not outlive the call that builds it. Call check() first, then
// out.prepare(), then the four writing steps. It is filled by a braced list in generateResources,
// so the order of the fields matters.
struct Run {
    const GenerateOptions& opt;
    GenerateSummary& sum;
    std::ostream& log;
    std::string& error;
    OutputFolder out;
    std::map<std::string, std::string> owners;  // output name -> what made it, for clashes

    bool claim(const std::string& name, const std::string& what) {
        // emplace leaves an existing entry alone, so on a clash it->second still names the first
        // maker and the message can give both sides.
        auto [it, fresh] = owners.emplace(name, what);
        if (!fresh) error = what + ": '" + name + "' is also made by " + it->second;
        return fresh;
    }

    bool emit(const std::string& name, const std::vector<uint8_t>& bytes) {
        // write() reports only success or failure, so the verbose line compares the written count
        // before and after to tell a new file from an unchanged one.
        int before = out.written();
        if (!out.write(name, bytes, error)) return false;
        if (opt.verbose) log << "  " << (out.written() > before ? "wrote " : "same  ") << name << "\n";
        return true;
    }
    bool emit(const std::string& name, const std::string& text) {
        return emit(name, std::vector<uint8_t>(text.begin(), text.end()));
    }

    std::string where(const std::string& manifest, int line) {
        return (fs::path(opt.contentDir) / manifest).string() + ":" + std::to_string(line);
    }

    bool pictures(const std::vector<PictureSpec>& pics, TextPainter& text) {
        std::vector<uint8_t> png;
        std::vector<std::string> warnings;
        for (const PictureSpec& p : pics) {
            // Pictures assigned to a sheet get no file of their own; the loop below packs them.
            if (!p.sheet.empty()) continue;
            if (!encodePng(renderPicture(p, text, &warnings), png, error) || !emit(p.name, png)) return false;
        }
        for (const std::string& sheet : sheetNames(pics)) {
            // These pointers refer to elements of pics, which must not be resized while a sheet is
            // being built.
            std::vector<const PictureSpec*> members;
            for (const PictureSpec& p : pics)
                if (p.sheet == sheet) members.push_back(&p);
            BuiltSheet built;
            if (!buildSheet(sheet, members, text, built, error, &warnings)) return false;
            if (!encodePng(built.atlas, png, error) || !emit(built.image, png) ||
                !emit(sheet + ".plist", built.fileText))
                return false;
            if (opt.verbose)
                log << "  sheet " << sheet << ": " << built.atlas.width() << "x" << built.atlas.height()
                    << ", " << plural(int(members.size()), "frame", "frames") << "\n";
            ++sum.sheets;
        }
        // Cramped labels still make a picture; the author hears of them.
        for (const std::string& w : warnings) log << "warning: " << w << "\n";
        sum.labelWarnings = int(warnings.size());
        // Counts entries, not PNG files: five entries with three of them on one sheet log
        // "pictures: 5 (1 sheet)" but yield two loose PNGs and one atlas.
        sum.pictures = int(pics.size());
        log << "pictures: " << sum.pictures << " (" << plural(sum.sheets, "sheet", "sheets") << ")\n";
        return true;
    }

    bool particles(const std::vector<ParticleSpec>& parts) {
        for (const ParticleSpec& p : parts)
            if (!emit(p.name, particleFileText(p))) return false;
        sum.particles = int(parts.size());
        log << "particles: " << sum.particles << "\n";
        return true;
    }

    bool sounds(const std::vector<SoundSpec>& snds) {
        std::vector<uint8_t> ogg;
        for (const SoundSpec& s : snds) {
            std::vector<float> samples = synthesize(s, kSampleRate);
            if (!encodeOgg(samples, kSampleRate, kVorbisQuality, fnv1a(s.name), ogg, error) ||
                !emit(s.name, ogg))
                return false;
        }
        sum.sounds = int(snds.size());
        log << "sounds: " << sum.sounds << "\n";
        return true;
    }

    bool data(const std::vector<fs::path>& files) {
        std::vector<uint8_t> bytes;
        for (const fs::path& f : files) {
            if (!readFileBytes(f.string(), bytes)) {
                error = "cannot read " + f.string();
                return false;
            }
            // Must use the same bare file name that check() claimed, or two files from different
            // sub-folders could overwrite each other unnoticed.
            if (!emit(f.filename().string(), bytes)) return false;
        }
        sum.dataFiles = int(files.size());
        log << "data: " << sum.dataFiles << "\n";
        return true;
    }

    // Everything that can be wrong with the content as a whole, found before a file is written:
    // two entries making the same file, particles on a missing or packed texture.
    bool check(const std::vector<PictureSpec>& pics, const std::vector<ParticleSpec>& parts,
               const std::vector<SoundSpec>& snds, const std::vector<fs::path>& files) {
        // Frames of a sheet are claimed too, although they are not written singly, so a picture
        // name is unique over all picture manifests.
        for (const PictureSpec& p : pics)
            if (!claim(p.name, where(p.file, p.line))) return false;
        for (const std::string& sheet : sheetNames(pics)) {
            // Relies on sheetNames(pics) giving only names that some entry carries, since first is
            // used without a test against end(). The sheet is reported at its first entry.
            auto first = std::find_if(pics.begin(), pics.end(), [&](const PictureSpec& p) { return p.sheet == sheet; });
            std::string what = "sheet " + sheet + " (" + where(first->file, first->line) + ")";
            if (!claim(sheet + ".png", what) || !claim(sheet + ".plist", what)) return false;
        }
        for (const ParticleSpec& p : parts) {
            // Particles are read from one file without topic files, so the manifest name is a
            // constant here rather than taken from the spec.
            std::string at = where(kParticleManifest, p.line);
            auto pic = std::find_if(pics.begin(), pics.end(),
                                    [&](const PictureSpec& s) { return s.name == p.texture; });
            if (pic == pics.end()) {
                error = at + ": texture '" + p.texture + "' is in no picture manifest";
                return false;
            }
            // The texture was found, but a frame exists only inside its atlas and there would be
            // no file under the name the particle refers to.
            if (!pic->sheet.empty()) {
                error = at + ": texture '" + p.texture + "' is a frame of sheet " + pic->sheet +
                        "; particles need a loose picture";
                return false;
            }
            if (!claim(p.name, at)) return false;
        }
        for (const SoundSpec& s : snds)
            if (!claim(s.name, where(s.file, s.line))) return false;
        for (const fs::path& f : files)
            if (!claim(f.filename().string(), f.string())) return false;
        return true;
    }
};

}  // namespace

bool generateResources(const GenerateOptions& opt, GenerateSummary& summary, std::ostream& log,
                       std::string& error) {
    // Clears what an earlier run left in a reused summary; the sheet count in particular is built
    // up by increments and needs to start at zero.
    summary = {};
    error.clear();
    std::error_code ec;
    if (!fs::is_directory(opt.contentDir, ec)) {
        error = "no content folder " + opt.contentDir;
        return false;
    }
    // Every manifest is read and checked before anything is written.
    std::vector<PictureSpec> pics;
    std::vector<SoundSpec> snds;
    // The || stops at the first manifest that fails, so error keeps that manifest's message.
    if (!readManifests(opt.contentDir, kPictureManifest, parsePictureManifest, pics, error) ||
        !readManifests(opt.contentDir, kSoundManifest, parseSoundManifest, snds, error))
        return false;
    std::string partText;
    if (!readManifest(opt.contentDir, kParticleManifest, partText, error)) return false;
    std::vector<ParticleSpec> parts;
    ManifestError bad;
    if (!parseParticleManifest(partText, (fs::path(opt.contentDir) / kParticleManifest).string(), parts, bad)) {
        error = bad.text();
        return false;
    }

    // The game looks files up by name alone, so data files from any sub-folder land in the
    // top of the output.
    std::vector<fs::path> files;
    if (!listDataFiles(opt.contentDir, files, error)) return false;

    Run run{opt, summary, log, error, OutputFolder(opt.outDir), {}};
    if (!run.check(pics, parts, snds, files)) return false;
    auto text = std::make_unique<TextPainter>(opt.fontPath);
    // Only pictures need the font, so a folder with no picture entries still runs when the font
    // cannot be loaded.
    if (!pics.empty() && !text->ok()) {
        error = text->error();
        return false;
    }
    if (!run.out.prepare(error)) return false;
    // The && chain skips the remaining steps after a failure. The counts below are copied either
    // way, so the summary also tells how far a failed run got.
    bool ok = run.pictures(pics, *text) && run.particles(parts) && run.sounds(snds) && run.data(files);
    summary.written = run.out.written();
    summary.unchanged = run.out.unchanged();
    if (ok) log << "files: " << summary.written << " written, " << summary.unchanged << " unchanged\n";
    return ok;
}

}  // namespace contentgen
