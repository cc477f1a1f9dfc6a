/*
 * Reads XML into a tree of XmlNode with expat and writes such a tree back as XML or JSON.
 * parseXml() points expat's callbacks at a Builder on its stack and feeds the text in one pass.
 * onNsStart() collects declarations for the onStart() that follows, and onStart() and onEnd() push
 * and pop the open elements. Nodes hold pointers to URIs and prefixes in a NamePool that the
 * finished XmlDoc shares, so a node must not be used after its document is gone. A DOCTYPE, an
 * entity declaration or a passed limit stops the parse, and the first cause is the one reported.
 */
#include "XmlDom.h"

#include <expat.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <utility>

namespace bvonvif {

namespace {

// Expat joins the parts of a name with this character. A line break cannot occur in an XML name,
// so local names and prefixes never contain it.
constexpr char kSep = '\n';
// Tells namespace declarations from ordinary attributes, since both are kept in `attrs`.
const char kXmlnsUri[] = "http://www.w3.org/2000/xmlns/";

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool blank(const std::string& s)
{
    for (char c : s)
        if (!isSpace(c))
            return false;
    return true;
}

// The URIs and prefixes of one document, each kept once (a document uses a handful).
struct NamePool
{
    // A deque, because nodes keep pointers to these strings: growing at the end leaves the
    // existing elements in place, which a vector would not.
    std::deque<std::string> names;
    const std::string* intern(const char* s, size_t n)
    {
        if (n == 0)
            return &emptyName();
        for (const std::string& e : names)
            if (e.size() == n && std::memcmp(e.data(), s, n) == 0)
                return &e;
        names.emplace_back(s, n);
        return &names.back();
    }
};

struct Builder
{
    // Borrowed from the thread's cache in parseXml(), not owned.
    XML_Parser parser = nullptr;
    XmlLimits limits;
    std::unique_ptr<XmlNode> root;
    // The open elements, outermost first. The tree under `root` owns them.
    std::vector<XmlNode*> stack;
    // Expat reports declarations before the element that carries them, so they wait here for the
    // next onStart().
    std::vector<XmlAttr> pendingNs;
    std::shared_ptr<NamePool> pool = std::make_shared<NamePool>();
    size_t elements = 0;
    XmlError error = XmlError::None;

    // Keeps the first cause. Expat may still deliver some callbacks after being stopped, which is
    // why onStart() and onText() test `error` first.
    void fail(XmlError e)
    {
        if (error == XmlError::None)
            error = e;
        XML_StopParser(parser, XML_FALSE);
    }

    // "uri\nlocal\nprefix", "uri\nlocal" or "local".
    void split(const char* qname, const std::string*& ns, std::string& local, const std::string*& prefix)
    {
        // "urn:x\nBody\ns" gives the namespace urn:x, the name Body and the prefix s. The prefix
        // is missing for a default namespace, and a bare name has no namespace; both then share
        // the one empty string, so the pointers are never null.
        const char* a = std::strchr(qname, kSep);
        if (!a) {
            ns = &emptyName();
            local = qname;
            prefix = &emptyName();
            return;
        }
        ns = pool->intern(qname, size_t(a - qname));
        const char* b = std::strchr(a + 1, kSep);
        if (!b) {
            local = a + 1;
            prefix = &emptyName();
            return;
        }
        local.assign(a + 1, size_t(b - a - 1));
        prefix = pool->intern(b + 1, std::strlen(b + 1));
    }
};

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** atts)
{
    auto* b = static_cast<Builder*>(data);
    if (b->error != XmlError::None)
        return;
    // Both limits are tested before the node is made. With maxDepth 2, a third nested element sees
    // two open ones, and 2 + 1 > 2 stops the parse.
    if (++b->elements > b->limits.maxElements)
        return b->fail(XmlError::TooManyElements);
    if (int(b->stack.size()) + 1 > b->limits.maxDepth)
        return b->fail(XmlError::TooDeep);
    auto node = std::make_unique<XmlNode>();
    b->split(name, node->nsp, node->name, node->prefixp);
    // Declarations come first in `attrs`, before the ordinary attributes. Clearing the moved-from
    // list gives the next element a known empty one.
    node->attrs = std::move(b->pendingNs);
    b->pendingNs.clear();
    // Expat passes names and values in turn and ends the array with a null.
    for (int i = 0; atts[i] && atts[i + 1]; i += 2) {
        XmlAttr a;
        b->split(atts[i], a.nsp, a.name, a.prefixp);
        a.value = atts[i + 1];
        node->attrs.push_back(std::move(a));
    }
    // The plain pointer stays good after the move below: ownership changes hands, the node does
    // not move.
    XmlNode* raw = node.get();
    if (b->stack.empty()) {
        if (b->root)
            return b->fail(XmlError::Malformed);
        b->root = std::move(node);
    } else {
        XmlNode* parent = b->stack.back();
        raw->parent = parent;
        // Text that only separates elements is no content.
        if (parent->children.empty() && blank(parent->text))
            parent->text.clear();
        parent->children.push_back(std::move(node));
    }
    b->stack.push_back(raw);
}

// Expat itself checks that the closing tag matches, so the name is not needed.
void XMLCALL onEnd(void* data, const XML_Char*)
{
    auto* b = static_cast<Builder*>(data);
    if (b->stack.empty())
        return;
    XmlNode* n = b->stack.back();
    if (!n->children.empty() && blank(n->text))
        n->text.clear();
    b->stack.pop_back();
}

void XMLCALL onText(void* data, const XML_Char* s, int len)
{
    auto* b = static_cast<Builder*>(data);
    if (b->error != XmlError::None || b->stack.empty() || len <= 0)
        return;
    XmlNode* top = b->stack.back();
    // White space after a child element adds nothing to an element that has children.
    if (!top->children.empty() && top->text.empty()) {
        // Reached only while the element has no text of its own; after real text, white space is
        // kept, as it may part words. Expat can deliver one run of text in several pieces, hence
        // the append below.
        bool allSpace = true;
        for (int i = 0; i < len && allSpace; ++i)
            allSpace = isSpace(s[i]);
        if (allSpace)
            return;
    }
    top->text.append(s, size_t(len));
}

// xmlns:s="u" is stored as prefix "xmlns" and name "s", xmlns="u" as name "xmlns" without a
// prefix; namespaceOf() relies on this difference. The static strings outlive every node that
// points to them.
void XMLCALL onNsStart(void* data, const XML_Char* prefix, const XML_Char* uri)
{
    auto* b = static_cast<Builder*>(data);
    XmlAttr a;
    static const std::string xmlnsUri = kXmlnsUri;
    static const std::string xmlns = "xmlns";
    a.nsp = &xmlnsUri;
    if (prefix) {
        a.prefixp = &xmlns;
        a.name = prefix;
    } else {
        a.name = "xmlns";
    }
    a.value = uri ? uri : "";
    b->pendingNs.push_back(std::move(a));
}

// With no DOCTYPE there are no declared entities, so a small answer cannot unfold into a huge one.
void XMLCALL onDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    static_cast<Builder*>(data)->fail(XmlError::Forbidden);
}

void XMLCALL onEntityDecl(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                          const XML_Char*, const XML_Char*)
{
    static_cast<Builder*>(data)->fail(XmlError::Forbidden);
}

// Makes expat end with XML_ERROR_EXTERNAL_ENTITY_HANDLING, which parseXml() reports as Forbidden.
int XMLCALL onExternalRef(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
{
    return XML_STATUS_ERROR;
}

std::string writtenName(const std::string& prefix, const std::string& name)
{
    return prefix.empty() ? name : prefix + ":" + name;
}

void jsonString(std::string& out, const std::string& s)
{
    out += '"';
    // Taken as unsigned, so that bytes from 0x80 up do not look like control characters; UTF-8
    // text passes through unchanged.
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += char(c);
            }
        }
    }
    out += '"';
}

// Declared ahead because jsonChildren() and jsonValue() call each other.
void jsonValue(std::string& out, const XmlNode& n);

void jsonAttrs(std::string& out, const XmlNode& n, bool& first)
{
    // The "@" keeps an attribute apart from a child element of the same name. Namespace
    // declarations are written too, for example as "@xmlns:s".
    for (const XmlAttr& a : n.attrs) {
        if (!first)
            out += ',';
        first = false;
        jsonString(out, "@" + writtenName(a.prefix(), a.name));
        out += ':';
        jsonString(out, a.value);
    }
}

// Children grouped by name in the order their names first occur.
void jsonChildren(std::string& out, const XmlNode& n, bool& first)
{
    // `groups[i]` belongs to `names[i]`. Only the local name is compared, so elements of different
    // namespaces with one name share a group and no key appears twice.
    std::vector<const std::string*> names;
    std::vector<std::vector<const XmlNode*>> groups;
    for (const auto& c : n.children) {
        size_t i = 0;
        while (i < names.size() && *names[i] != c->name)
            ++i;
        if (i == names.size()) {
            names.push_back(&c->name);
            groups.emplace_back();
        }
        groups[i].push_back(c.get());
    }
    for (size_t i = 0; i < names.size(); ++i) {
        if (!first)
            out += ',';
        first = false;
        jsonString(out, *names[i]);
        out += ':';
        // An array appears only for a repeated name, so a reader must expect both forms: children
        // b, c, b, all empty, give "b":[null,null],"c":null.
        if (groups[i].size() == 1) {
            jsonValue(out, *groups[i][0]);
        } else {
            out += '[';
            for (size_t k = 0; k < groups[i].size(); ++k) {
                if (k)
                    out += ',';
                jsonValue(out, *groups[i][k]);
            }
            out += ']';
        }
    }
}

void jsonValue(std::string& out, const XmlNode& n)
{
    // White space alone between the tags is layout, not text.
    const bool hasText = !n.text.empty() && !blank(n.text);
    // An element with nothing but text becomes a plain string, so numbers and booleans arrive
    // quoted: "5", "true".
    if (n.attrs.empty() && n.children.empty()) {
        if (hasText)
            jsonString(out, n.text);
        else
            out += "null";
        return;
    }
    out += '{';
    bool first = true;
    if (hasText) {
        // Text beside attributes comes first; text beside elements before them.
        jsonString(out, "#text");
        out += ':';
        jsonString(out, n.text);
        first = false;
    }
    jsonAttrs(out, n, first);
    jsonChildren(out, n, first);
    out += '}';
}

// All text goes before the first child, so the order of mixed content is not kept. Declarations on
// an ancestor are not repeated, so the XML of an inner node may use prefixes it does not declare.
void writeXml(std::string& out, const XmlNode& n)
{
    const std::string tag = writtenName(n.prefix(), n.name);
    out += '<';
    out += tag;
    for (const XmlAttr& a : n.attrs) {
        out += ' ';
        out += writtenName(a.prefix(), a.name);
        out += "=\"";
        out += xmlEscape(a.value);
        out += '"';
    }
    if (n.children.empty() && n.text.empty()) {
        out += "/>";
        return;
    }
    out += '>';
    out += xmlEscape(n.text);
    for (const auto& c : n.children)
        writeXml(out, *c);
    out += "</";
    out += tag;
    out += '>';
}

}  // namespace

// Made on first use and shared by all documents, so pointers to it hold without a pool.
const std::string& emptyName()
{
    static const std::string empty;
    return empty;
}

// Looks at direct children only and takes the first match; a null `nsUri` accepts any namespace.
const XmlNode* XmlNode::child(const char* local, const char* nsUri) const
{
    for (const auto& c : children)
        if (c->name == local && (!nsUri || c->ns() == nsUri))
            return c.get();
    return nullptr;
}

std::vector<const XmlNode*> XmlNode::childrenNamed(const char* local, const char* nsUri) const
{
    std::vector<const XmlNode*> out;
    for (const auto& c : children)
        if (c->name == local && (!nsUri || c->ns() == nsUri))
            out.push_back(c.get());
    return out;
}

// Takes the first match at each step and does not go back: if the first A has no B, "A/B" is null
// even when a second A has one. Empty steps are skipped, so "" gives the node itself and "/A//B"
// equals "A/B".
const XmlNode* XmlNode::path(const std::string& localPath) const
{
    const XmlNode* n = this;
    size_t start = 0;
    while (n && start <= localPath.size()) {
        size_t slash = localPath.find('/', start);
        if (slash == std::string::npos)
            slash = localPath.size();
        const std::string step = localPath.substr(start, slash - start);
        if (!step.empty())
            n = n->child(step.c_str());
        start = slash + 1;
    }
    return n;
}

// Trims the element's own text; that of its children is not included.
std::string XmlNode::value() const
{
    const std::string& s = text;
    size_t a = 0, b = s.size();
    while (a < b && isSpace(s[a]))
        ++a;
    while (b > a && isSpace(s[b - 1]))
        --b;
    return s.substr(a, b - a);
}

// Declarations are passed over, so asking for "s" does not find xmlns:s. The attribute's own
// prefix plays no part.
std::string XmlNode::attr(const char* local, const std::string& fallback) const
{
    for (const XmlAttr& a : attrs)
        if (a.name == local && a.ns() != kXmlnsUri)
            return a.value;
    return fallback;
}

// Tells an empty attribute from a missing one, which attr() with its default fallback may not.
bool XmlNode::hasAttr(const char* local) const
{
    for (const XmlAttr& a : attrs)
        if (a.name == local && a.ns() != kXmlnsUri)
            return true;
    return false;
}

const std::string* XmlNode::namespaceOf(const std::string& prefix) const
{
    static const std::string xmlUri = "http://www.w3.org/XML/1998/namespace";
    // This prefix is bound by the XML standard and needs no declaration.
    if (prefix == "xml")
        return &xmlUri;
    int hops = 0;
    // Starts at the node itself, so an inner declaration hides an outer one of the same prefix.
    for (const XmlNode* n = this; n && hops < 4096; n = n->parent, ++hops)
        for (const XmlAttr& a : n->attrs) {
            if (a.ns() != kXmlnsUri)
                continue;
            // Default declarations have no prefix and are named "xmlns".
            if (prefix.empty() ? a.prefix().empty() : (!a.prefix().empty() && a.name == prefix))
                return &a.value;
        }
    // No default declaration means no namespace, which is a valid answer; an undeclared prefix is
    // not, and gives null.
    return prefix.empty() ? &emptyName() : nullptr;
}

// For names written inside values, such as "tt:Name": the prefix is looked up from this node
// outwards, and a name without one takes the default namespace. On failure the two outputs stay
// untouched.
bool XmlNode::resolveQName(const std::string& qname, std::string& nsUri, std::string& local) const
{
    const size_t colon = qname.find(':');
    const std::string prefix = colon == std::string::npos ? std::string() : qname.substr(0, colon);
    const std::string* uri = namespaceOf(prefix);
    if (!uri)
        return false;
    nsUri = *uri;
    local = colon == std::string::npos ? qname : qname.substr(colon + 1);
    return true;
}

std::string XmlNode::toXml() const
{
    std::string out;
    writeXml(out, *this);
    return out;
}

XmlDoc parseXml(const char* data, size_t size, const XmlLimits& limits)
{
    XmlDoc doc;
    if (size > limits.maxBytes) {
        doc.error = XmlError::TooLarge;
        doc.message = "answer larger than the limit";
        return doc;
    }
    Builder b;
    b.limits = limits;
    // One parser per thread, reset between answers: creating one costs more than reading a
    // small answer.
    struct ThreadParser
    {
        XML_Parser p = nullptr;
        ~ThreadParser()
        {
            if (p)
                XML_ParserFree(p);
        }
    };
    thread_local ThreadParser cached;
    // A reset drops the handlers and the user data, so they are set again below for every answer.
    // A parser that cannot be reset is replaced.
    if (cached.p && XML_ParserReset(cached.p, nullptr) != XML_TRUE) {
        XML_ParserFree(cached.p);
        cached.p = nullptr;
    }
    if (!cached.p)
        cached.p = XML_ParserCreateNS(nullptr, kSep);
    b.parser = cached.p;
    if (!b.parser) {
        doc.error = XmlError::Malformed;
        doc.message = "no parser";
        return doc;
    }
    // Adds the prefix as the third part that split() looks for; without it writeXml() could not
    // give back the names as they were written.
    XML_SetReturnNSTriplet(b.parser, XML_TRUE);
    XML_SetUserData(b.parser, &b);
    XML_SetElementHandler(b.parser, onStart, onEnd);
    XML_SetCharacterDataHandler(b.parser, onText);
    XML_SetStartNamespaceDeclHandler(b.parser, onNsStart);
    XML_SetStartDoctypeDeclHandler(b.parser, onDoctype);
    XML_SetEntityDeclHandler(b.parser, onEntityDecl);
    XML_SetExternalEntityRefHandler(b.parser, onExternalRef);
    XML_SetParamEntityParsing(b.parser, XML_PARAM_ENTITY_PARSING_NEVER);
    // XML_TRUE marks the end of the input, so an element left open is an error. The cast needs
    // maxBytes to stay within the range of int.
    const XML_Status st = XML_Parse(b.parser, data, int(size), XML_TRUE);
    // The builder's error is looked at first, because a stopped parser also returns an error
    // status that would hide the real cause.
    if (b.error != XmlError::None) {
        doc.error = b.error;
        doc.message = b.error == XmlError::Forbidden ? "DOCTYPE or entity refused" : "limit exceeded";
    } else if (st != XML_STATUS_OK) {
        doc.error = XML_GetErrorCode(b.parser) == XML_ERROR_EXTERNAL_ENTITY_HANDLING ? XmlError::Forbidden
                                                                                      : XmlError::Malformed;
        doc.message = XML_ErrorString(XML_GetErrorCode(b.parser));
    } else if (!b.root) {
        doc.error = XmlError::Malformed;
        doc.message = "no element";
    }
    // After an error the partial tree stays in the builder and is freed with it, so the caller
    // gets no half-read document.
    if (doc.error == XmlError::None) {
        doc.root = std::move(b.root);
        // The nodes point into the pool, so the document has to keep it alive.
        doc.names = b.pool;
    }
    return doc;
}

// Covers both quote characters, so the result fits element text as well as attribute values. Text
// that is already escaped is escaped again: "&lt;" becomes "&amp;lt;".
std::string xmlEscape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

// Wraps the value in an object whose one key is the local name, without prefix: an element a with
// the text 5 gives {"a":"5"}.
std::string xmlToJson(const XmlNode& node)
{
    std::string out = "{";
    jsonString(out, node.name);
    out += ':';
    jsonValue(out, node);
    out += '}';
    return out;
}

}  // namespace bvonvif
