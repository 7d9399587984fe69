#include "SaxParser.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <cstring>
#include <exception>
#include <string_view>
#include <utility>

#include "FileUtils.h"
#include "Log.h"

namespace engine {

namespace {

// What the libxml2 callbacks share during one parse.
struct ParseRun {
    SaxDelegate& delegate;
    xmlParserCtxtPtr ctxt = nullptr;
    std::string firstError;
    std::exception_ptr thrown;
};

// A delegate that throws must not unwind through libxml2's C frames: stop the parser and
// rethrow once it has returned.
template <class F>
void guarded(void* user, F&& f) {
    auto* run = static_cast<ParseRun*>(user);
    if (run->thrown) return;
    // Reading from memory, libxml2 may report a little more after the first fatal error; the
    // delegate hears nothing past it.
    if (!run->ctxt->wellFormed) {
        xmlStopParser(run->ctxt);
        return;
    }
    try {
        f(*run);
    } catch (...) {
        run->thrown = std::current_exception();
        xmlStopParser(run->ctxt);
    }
}

std::string qualified(const xmlChar* prefix, const xmlChar* local) {
    std::string name = prefix ? reinterpret_cast<const char*>(prefix) + std::string(":") : "";
    return name + reinterpret_cast<const char*>(local);
}

// Most elements are unprefixed: their name goes out as libxml2 holds it, with no copy.
template <class F>
void withName(const xmlChar* prefix, const xmlChar* local, F&& f) {
    if (!prefix)
        f(reinterpret_cast<const char*>(local));
    else
        f(qualified(prefix, local).c_str());
}

// Without entity substitution libxml2 hands every '&' of an attribute value on as "&#38;" (for
// a tree builder to parse again); all else is already decoded. Raw '&' cannot occur, so turning
// each "&#38;" back is exact.
std::string attributeValue(const xmlChar* begin, size_t len) {
    const std::string_view raw(reinterpret_cast<const char*>(begin), len);
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size();) {
        if (raw.compare(i, 5, "&#38;") == 0) {
            out += '&';
            i += 5;
        } else {
            out += raw[i++];
        }
    }
    return out;
}

void onStart(void* user, const xmlChar* local, const xmlChar* prefix, const xmlChar*, int nbNs,
             const xmlChar** ns, int nbAttrs, int, const xmlChar** attrs) {
    guarded(user, [&](ParseRun& run) {
        static const SaxDelegate::Attributes kNone;
        if (nbNs == 0 && nbAttrs == 0) {
            withName(prefix, local, [&](const char* name) { run.delegate.startElement(name, kNone); });
            return;
        }
        SaxDelegate::Attributes list;
        list.reserve(static_cast<size_t>(nbNs) + static_cast<size_t>(nbAttrs));
        // Declarations come as (prefix, uri) pairs; they are attributes to a plain reader.
        for (int i = 0; i < nbNs; ++i) {
            const xmlChar* p = ns[2 * i];
            const char* uri = ns[2 * i + 1] ? reinterpret_cast<const char*>(ns[2 * i + 1]) : "";
            list.emplace_back(p ? "xmlns:" + std::string(reinterpret_cast<const char*>(p)) : "xmlns", uri);
        }
        // Five entries each: local name, prefix, URI, value start, value end.
        for (int i = 0; i < nbAttrs; ++i) {
            const xmlChar** a = attrs + 5 * i;
            list.emplace_back(qualified(a[1], a[0]),
                              attributeValue(a[3], static_cast<size_t>(a[4] - a[3])));
        }
        withName(prefix, local, [&](const char* name) { run.delegate.startElement(name, list); });
    });
}

void onEnd(void* user, const xmlChar* local, const xmlChar* prefix, const xmlChar*) {
    guarded(user, [&](ParseRun& run) {
        withName(prefix, local, [&](const char* name) { run.delegate.endElement(name); });
    });
}

void onText(void* user, const xmlChar* chars, int len) {
    guarded(user, [&](ParseRun& run) { run.delegate.text(reinterpret_cast<const char*>(chars), len); });
}

void onError(void* user, xmlErrorPtr err) {
    auto* run = static_cast<ParseRun*>(user);
    if (!err || err->level < XML_ERR_ERROR || !run->firstError.empty()) return;
    std::string msg = err->message ? err->message : "parse error";
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
    run->firstError = "line " + std::to_string(err->line) + ": " + msg;
}

// A context that finished a good parse waits here for the next one: a fresh context costs
// libxml2 a round of allocations and a new name dictionary every time.
xmlParserCtxtPtr spareContext = nullptr;
// Its dictionary keeps every element name it has seen; past this many it is let go.
constexpr int kSpareNameLimit = 20000;
constexpr int kOptions = XML_PARSE_NONET | XML_PARSE_NOWARNING;

// Only a context that ended well is kept; after an error or a stop a fresh one is safer.
void releaseContext(xmlParserCtxtPtr ctxt, bool reusable) {
    if (reusable && !spareContext && ctxt->dict && xmlDictSize(ctxt->dict) < kSpareNameLimit)
        spareContext = ctxt;
    else
        xmlFreeParserCtxt(ctxt);
}

// The whole document at once, from memory. False when libxml2 could not even start.
bool parseWhole(xmlSAXHandler& handler, ParseRun& run, const char* data, int size) {
    run.ctxt = spareContext ? std::exchange(spareContext, nullptr) : xmlNewParserCtxt();
    if (!run.ctxt) return false;
    xmlCtxtReset(run.ctxt);
    xmlParserInputBufferPtr buffer = xmlParserInputBufferCreateMem(data, size, XML_CHAR_ENCODING_NONE);
    xmlParserInputPtr input = buffer ? xmlNewIOInputStream(run.ctxt, buffer, XML_CHAR_ENCODING_NONE) : nullptr;
    if (!input) {
        if (buffer) xmlFreeParserInputBuffer(buffer);
        xmlFreeParserCtxt(run.ctxt);
        return false;
    }
    inputPush(run.ctxt, input);
    std::memcpy(run.ctxt->sax, &handler, sizeof handler);
    run.ctxt->userData = &run;
    xmlCtxtUseOptions(run.ctxt, kOptions);
    xmlParseDocument(run.ctxt);
    return true;
}

// A document too large for libxml2's int sizes goes through its push interface in pieces.
bool parseInPieces(xmlSAXHandler& handler, ParseRun& run, const char* data, size_t size, const char* name) {
    run.ctxt = xmlCreatePushParserCtxt(&handler, &run, nullptr, 0, name);
    if (!run.ctxt) return false;
    xmlCtxtUseOptions(run.ctxt, kOptions);
    size_t left = size;
    bool fed = true;
    do {
        const int chunk = static_cast<int>(left > INT_MAX / 2 ? INT_MAX / 2 : left);
        left -= static_cast<size_t>(chunk);
        if (xmlParseChunk(run.ctxt, data, chunk, left == 0 ? 1 : 0) != 0) fed = false;
        data += chunk;
    } while (fed && left > 0 && !run.thrown);
    if (!fed) run.ctxt->wellFormed = 0;
    return true;
}

void silent(void*, const char*, ...) {}

// A few of libxml2's complaints (an input it cannot convert) go straight to standard error,
// past the handler of the parse. They are dropped while the engine parses: the parse fails
// all the same and the log gets its one line.
class QuietGenericErrors {
public:
    QuietGenericErrors() : function_(xmlGenericError), context_(xmlGenericErrorContext) {
        xmlSetGenericErrorFunc(nullptr, silent);
    }
    ~QuietGenericErrors() { xmlSetGenericErrorFunc(context_, function_); }
    QuietGenericErrors(const QuietGenericErrors&) = delete;
    QuietGenericErrors& operator=(const QuietGenericErrors&) = delete;

private:
    xmlGenericErrorFunc function_;
    void* context_;
};

}  // namespace

void SaxParser::reset() {
    if (spareContext) xmlFreeParserCtxt(spareContext);
    spareContext = nullptr;
}

bool SaxParser::parse(const char* data, size_t size) { return parse(data, size, "<memory>"); }

bool SaxParser::parse(const char* data, size_t size, const std::string& sourceName) {
    error_.clear();
    // Only the callbacks set here exist: no entity getter or resolver and no external subset,
    // so declared entities are never expanded and nothing outside the buffer is ever read.
    xmlSAXHandler h;
    std::memset(&h, 0, sizeof h);
    h.initialized = XML_SAX2_MAGIC;
    h.startElementNs = onStart;
    h.endElementNs = onEnd;
    h.characters = onText;
    // Without a tree libxml2 never finds whitespace ignorable; sharing the text callback spares
    // it asking for each run between elements.
    h.ignorableWhitespace = onText;
    h.cdataBlock = onText;
    h.serror = onError;

    ParseRun run{delegate_, nullptr, {}, {}};
    const QuietGenericErrors quiet;
    const char* bytes = data ? data : "";
    const size_t length = data ? size : 0;
    const bool started = length <= static_cast<size_t>(INT_MAX)
                             ? parseWhole(h, run, bytes, static_cast<int>(length))
                             : parseInPieces(h, run, bytes, length, sourceName.c_str());
    if (!started) {
        error_ = "cannot create a parser";
        log("xml: %s: %s", sourceName.c_str(), error_.c_str());
        return false;
    }
    const bool ok = run.ctxt->wellFormed && !run.thrown;
    // Entity declarations land in a stand-in document the context does not free itself.
    if (run.ctxt->myDoc) xmlFreeDoc(run.ctxt->myDoc);
    run.ctxt->myDoc = nullptr;
    releaseContext(run.ctxt, ok);
    if (run.thrown) std::rethrow_exception(run.thrown);
    if (!ok) {
        error_ = run.firstError.empty() ? "malformed XML" : run.firstError;
        log("xml: %s: %s", sourceName.c_str(), error_.c_str());
    }
    return ok;
}

bool SaxParser::parseResource(const std::string& name) {
    error_.clear();
    std::string data;
    if (!FileUtils::get().readResource(name, data)) {
        // readResource has already logged the one line that names the file.
        error_ = "cannot read " + name;
        return false;
    }
    return parse(data.data(), data.size(), name);
}

}  // namespace engine
