#pragma once
// The one reader of camera answers: expat into a small DOM whose elements are matched by
// namespace URI and local name, whatever prefix the camera chose. Every element is kept,
// unknown ones included, so that a request built from an answer can send them back.
//
// Limits hold against a hostile or broken camera: the text at most 1 MiB, nesting at most 64,
// at most 50,000 elements; a DOCTYPE, an entity declaration or an external reference refuses
// the whole answer.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace bvonvif {

struct XmlLimits
{
    size_t maxBytes = 1024 * 1024;
    int maxDepth = 64;
    size_t maxElements = 50000;
};

// Namespace URIs and prefixes are kept once per document; nodes point at them.
const std::string& emptyName();

struct XmlAttr
{
    const std::string* nsp = &emptyName();      // namespace URI, empty when unqualified
    std::string name;                           // local name
    const std::string* prefixp = &emptyName();  // as written, for the JSON view and write-back
    std::string value;
    const std::string& ns() const { return *nsp; }
    const std::string& prefix() const { return *prefixp; }
};

struct XmlNode
{
    const std::string* nsp = &emptyName();
    std::string name;
    const std::string* prefixp = &emptyName();
    std::vector<XmlAttr> attrs;
    // Child elements in document order.
    std::vector<std::unique_ptr<XmlNode>> children;
    // The element's own text (its text runs joined; white space that only separates child
    // elements is dropped). Text mixed with elements is written back before them.
    std::string text;
    // The element that holds this one (null for the root and for elements made by the client),
    // so that prefixes in values resolve with every declaration in scope, the Envelope's too.
    const XmlNode* parent = nullptr;

    const std::string& ns() const { return *nsp; }
    const std::string& prefix() const { return *prefixp; }

    // The first child element with this local name (and namespace, when ns is not null).
    const XmlNode* child(const char* local, const char* ns = nullptr) const;
    std::vector<const XmlNode*> childrenNamed(const char* local, const char* ns = nullptr) const;
    // Follows local names ("Capabilities/Media/XAddr"); null when a step is missing.
    const XmlNode* path(const std::string& localPath) const;
    // The element's text, trimmed of white space.
    std::string value() const;
    // The attribute's value by local name, or the fallback.
    std::string attr(const char* local, const std::string& fallback = std::string()) const;
    bool hasAttr(const char* local) const;
    // The namespace URI a prefix stands for here ("" for the default namespace), looking from this
    // element up to the root; null when the prefix is not declared.
    const std::string* namespaceOf(const std::string& prefix) const;
    // A QName value ("tns1:Motion", "tt:CellMotionDetector", "Plain") as namespace URI and local
    // name; false when its prefix is not declared in scope.
    bool resolveQName(const std::string& qname, std::string& nsUri, std::string& local) const;
    // The subtree written back as XML text with the prefixes it came with.
    std::string toXml() const;
};

enum class XmlError {
    None,
    TooLarge,
    TooDeep,
    TooManyElements,
    Forbidden,  // DOCTYPE, entity declaration or external reference
    Malformed,
};

struct XmlDoc
{
    std::unique_ptr<XmlNode> root;
    std::shared_ptr<const void> names;  // the URIs and prefixes the nodes point at
    XmlError error = XmlError::None;
    std::string message;
    bool ok() const { return root && error == XmlError::None; }
};

XmlDoc parseXml(const char* data, size_t size, const XmlLimits& limits = XmlLimits());
inline XmlDoc parseXml(const std::string& text, const XmlLimits& limits = XmlLimits())
{
    return parseXml(text.data(), text.size(), limits);
}

// Escapes text for element content and attribute values.
std::string xmlEscape(const std::string& text);

// The JSON view of an element: local names for elements, "@" + the attribute's written name for
// attributes, "#text" for text beside attributes or elements, repeated names gathered into an
// array where the name first occurred, values always strings, an empty element null.
std::string xmlToJson(const XmlNode& node);

}  // namespace bvonvif
