// The bounded reader with extraction against a bare expat tree of the same answers.
#include "BvOnvif/OnvifAnswers.h"
#include "BvOnvif/XmlDom.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Times two ways of turning the same four SOAP answers into a tree: a bare expat tree, and the
// library's reader followed by its extraction functions. Three answers come from fixture files and
// one is built in memory, and both benchmarks fetch them through one shared list. A single
// iteration goes through the whole list, so the two times compare directly. The extraction is
// timed only on the library's side.
std::string readFile(const std::string& name)
{
    // Opened as binary so that the bytes reach the parsers unchanged. A file that cannot be opened
    // yields an empty string.
    std::ifstream in(std::string(BV_ONVIF_FIXTURES) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Twenty notifications as a camera's PullMessages answer carries them.
std::string pullMessages()
{
    std::string s = "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
                    "xmlns:tev=\"http://www.onvif.org/ver10/events/wsdl\" xmlns:wsnt=\"http://docs.oasis-open.org/wsn/b-2\" "
                    "xmlns:tt=\"http://www.onvif.org/ver10/schema\" xmlns:tns1=\"http://www.onvif.org/ver10/topics\"><s:Body>"
                    "<tev:PullMessagesResponse><tev:CurrentTime>2026-12-19T10:00:00Z</tev:CurrentTime>"
                    "<tev:TerminationTime>2026-12-19T10:01:00Z</tev:TerminationTime>";
    // The seconds run from 0 to 9 twice, and the motion value alternates, beginning with false.
    for (int i = 0; i < 20; ++i)
        s += "<wsnt:NotificationMessage><wsnt:Topic Dialect=\"http://www.onvif.org/ver10/tev/topicExpression/ConcreteSet\">"
             "tns1:RuleEngine/CellMotionDetector/Motion</wsnt:Topic><wsnt:Message><tt:Message UtcTime=\"2026-12-19T10:00:0" +
             std::to_string(i % 10) +
             "Z\" PropertyOperation=\"Changed\"><tt:Source><tt:SimpleItem Name=\"VideoSourceConfigurationToken\" "
             "Value=\"VSC_1\"/><tt:SimpleItem Name=\"Rule\" Value=\"MyMotionDetectorRule\"/></tt:Source><tt:Data>"
             "<tt:SimpleItem Name=\"IsMotion\" Value=\"" + std::string(i % 2 ? "true" : "false") +
             "\"/></tt:Data></tt:Message></wsnt:Message></wsnt:NotificationMessage>";
    s += "</tev:PullMessagesResponse></s:Body></s:Envelope>";
    return s;
}

const std::vector<std::string>& answers()
{
    // Built on the first call and kept, so later rounds neither read files nor assemble text, and
    // both benchmarks see identical bytes.
    static const std::vector<std::string> a{readFile("media-profiles-16.xml"), readFile("media2-profiles-16.xml"),
                                            readFile("services.xml"), pullMessages()};
    return a;
}

// The baseline: expat's namespace parser into a plain tree, nothing checked, nothing read.
struct Node
{
    // Holds the namespace address, a newline and the local name when the element has a namespace,
    // as the parser is created with a newline as separator.
    std::string name;
    std::vector<std::pair<std::string, std::string>> attrs;
    std::vector<std::unique_ptr<Node>> children;
    std::string text;
};
// Root owns the whole tree. The stack holds the elements open at the moment, outermost first, as
// plain pointers into it; they stay valid because nodes are allocated one by one.
struct Tree
{
    std::unique_ptr<Node> root;
    std::vector<Node*> stack;
};
void XMLCALL start(void* d, const XML_Char* name, const XML_Char** atts)
{
    auto* t = static_cast<Tree*>(d);
    auto n = std::make_unique<Node>();
    n->name = name;
    // expat passes names and values by turns and ends the list with a null pointer, hence the step
    // of 2.
    for (int i = 0; atts[i]; i += 2)
        n->attrs.emplace_back(atts[i], atts[i + 1]);
    // Taken before the move, which leaves n empty; the stack still needs the address.
    Node* raw = n.get();
    if (t->stack.empty())
        t->root = std::move(n);
    else
        t->stack.back()->children.push_back(std::move(n));
    t->stack.push_back(raw);
}
// expat reports an end for each start, so the stack is not empty here.
void XMLCALL end(void* d, const XML_Char*) { static_cast<Tree*>(d)->stack.pop_back(); }
void XMLCALL text(void* d, const XML_Char* s, int len)
{
    auto* t = static_cast<Tree*>(d);
    // Appended, not assigned, because expat may deliver one element's text in several pieces. The
    // piece has no terminating zero, so its length is needed.
    if (!t->stack.empty())
        t->stack.back()->text.append(s, size_t(len));
}

void BM_BareExpatTree(benchmark::State& state)
{
    for (auto _ : state)
        for (const std::string& a : answers()) {
            Tree t;
            // A new parser per answer, since each one is a complete document; XML_TRUE below marks
            // the buffer as the last piece.
            XML_Parser p = XML_ParserCreateNS(nullptr, '\n');
            XML_SetUserData(p, &t);
            XML_SetElementHandler(p, start, end);
            XML_SetCharacterDataHandler(p, text);
            XML_Parse(p, a.data(), int(a.size()), XML_TRUE);
            XML_ParserFree(p);
            // Keeps the compiler from dropping the work. The tree is freed at the end of each
            // round, so the time includes tearing it down.
            benchmark::DoNotOptimize(t.root);
        }
}
BENCHMARK(BM_BareExpatTree);

void BM_BoundedReaderAndExtraction(benchmark::State& state)
{
    using namespace bvonvif;
    for (auto _ : state)
        for (const std::string& a : answers()) {
            // The document owns its nodes; body and answer only point into it and must not be used
            // beyond this round.
            const XmlDoc doc = parseXml(a);
            const XmlNode* body = doc.ok() ? doc.root->child("Body") : nullptr;
            const XmlNode* answer = nullptr;
            if (body && !body->children.empty())
                answer = body->children.front().get();
            // An answer that fails to parse, or has no element inside its Body, costs only the
            // parse and skips the extraction.
            if (!answer)
                continue;
            Services services;
            // Both extractors run on every answer, whatever its kind, so each also walks answers
            // that hold nothing for it.
            readServices(*answer, services);
            std::vector<MediaProfile> profiles = readProfiles(*answer);
            benchmark::DoNotOptimize(profiles);
            benchmark::DoNotOptimize(services);
            // The path names Message twice because the notification's Message wraps a second one
            // from the schema namespace. In the built answer it leads to the IsMotion item, as the
            // Source items lie under another parent.
            for (const XmlNode* m : answer->childrenNamed("NotificationMessage"))
                benchmark::DoNotOptimize(m->path("Message/Message/Data/SimpleItem"));
        }
}
BENCHMARK(BM_BoundedReaderAndExtraction);

}  // namespace

BENCHMARK_MAIN();
