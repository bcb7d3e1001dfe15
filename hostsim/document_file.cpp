/*
 * Turns a DocumentModel into a line-based text and reads such a text back. documentFileText writes
 * a fixed first line, then one line per entry: name, kind, attributes, bodies, then an optional
 * cam line followed by each setup with that setup's machine right after it. Texts are escaped by
 * encode and reals are printed to 17 significant digits. parseDocumentFile reads line by line,
 * builds a Reader for each line so every error names the file and line, and splits each line on
 * whitespace into a keyword and its values. A setup needs an earlier cam line and a machine
 * attaches to the setup read just before it, so the parser depends on the writer's order.
 */
#include "hostsim/document_file.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace hostsim {
namespace {

// Must be the whole first line: parseDocumentFile compares it against the line after dropping a
// trailing carriage return.
const char* const kMagic = "ostrel-document 1";

// "-" stands for an absent text; a present one starts with "'" so that it is
// never empty and never "-". Bytes that are not printable ASCII, blanks and
// the escape character itself are written as %XX.
std::string encode(const std::optional<std::string>& text) {
    if (!text) return "-";
    std::string out = "'";
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : *text) {
        // Space, control bytes, DEL, bytes above 0x7F and '%' itself are escaped, so an encoded
        // text never holds whitespace and split keeps it as one token; "a b" becomes 'a%20b and
        // "%" becomes '%25.
        if (c > 0x20 && c < 0x7F && c != '%') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Accepts lower case too, although encode writes only upper case; -1 tells decode the escape is
// bad.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Seventeen significant digits are enough for std::stod to read back the same double, so body
// sizes and positions survive a save and load unchanged.
std::string number(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// Converts the tokens of one line and turns every failure into an error carrying that line's
// number.
class Reader {
public:
    Reader(const std::string& fileName, size_t line) : fileName_(fileName), line_(line) {}

    // The message reads "file:line: what"; parseDocumentFile lets the std::invalid_argument reach
    // its caller.
    [[noreturn]] void fail(const std::string& what) const {
        throw std::invalid_argument(fileName_ + ":" + std::to_string(line_) + ": " + what);
    }

    // Reverses encode: for 'a%41 the loop copies a, then reads high 4 and low 1, appends byte 0x41
    // and skips both digits.
    std::optional<std::string> decode(const std::string& token) const {
        if (token == "-") return std::nullopt;
        if (token.empty() || token[0] != '\'') fail("bad text \"" + token + "\"");
        std::string out;
        for (size_t i = 1; i < token.size(); ++i) {
            if (token[i] != '%') {
                out += token[i];
                continue;
            }
            // Both digits must lie inside the token, so a trailing '%' or '%A' gives -1 and fails
            // instead of reading past the end.
            int high = i + 2 < token.size() ? hexValue(token[i + 1]) : -1;
            int low = i + 2 < token.size() ? hexValue(token[i + 2]) : -1;
            if (high < 0 || low < 0) fail("bad escape in \"" + token + "\"");
            out += static_cast<char>(high * 16 + low);
            i += 2;
        }
        return out;
    }
    // For fields that cannot be absent: decode accepts "-", this refuses it.
    std::string text(const std::string& token) const {
        auto value = decode(token);
        if (!value) fail("a text is missing");
        return *value;
    }
    // The whole token must be used and fit in 32 bits, so "12x" and "3000000000" fail; std::stol's
    // own exceptions are caught along with these and reported as one message.
    int integer(const std::string& token) const {
        try {
            size_t used = 0;
            long value = std::stol(token, &used);
            if (used != token.size() || value < INT32_MIN || value > INT32_MAX) throw std::out_of_range(token);
            return static_cast<int>(value);
        } catch (const std::exception&) {
            fail("bad number \"" + token + "\"");
        }
    }
    // Same whole-token rule as integer; infinities and NaN, which std::stod can parse, are
    // refused.
    double real(const std::string& token) const {
        try {
            size_t used = 0;
            double value = std::stod(token, &used);
            if (used != token.size() || !std::isfinite(value)) throw std::out_of_range(token);
            return value;
        } catch (const std::exception&) {
            fail("bad number \"" + token + "\"");
        }
    }
    // Only the exact tokens documentFileText writes are taken; "true" or "01" fail.
    bool flag(const std::string& token) const {
        if (token == "0") return false;
        if (token == "1") return true;
        fail("bad flag \"" + token + "\"");
    }

private:
    // A reference to the caller's string, so a Reader must not outlive the file name it was built
    // with.
    const std::string& fileName_;
    size_t line_;
};

// Splits on any run of whitespace and drops empty tokens, which leaves each encoded text whole
// because encode escapes its blanks.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> tokens;
    std::istringstream in(line);
    for (std::string token; in >> token;) tokens.push_back(token);
    return tokens;
}

}  // namespace

// Attributes are written without their alive flag; the parser sets it true on each one it reads
// back.
std::string documentFileText(const DocumentModel& document) {
    std::string out = std::string(kMagic) + "\n";
    out += "name " + encode(document.name) + "\n";
    // Any kind other than Design is written as drawing.
    out += std::string("kind ") + (document.kind == DocumentKind::Design ? "design" : "drawing") + "\n";
    for (const auto& attribute : document.attributes)
        out += "attribute " + encode(attribute->group) + " " + encode(attribute->name) + " " +
               encode(attribute->value) + "\n";
    for (const auto& body : document.bodies)
        out += "body " + encode(body.name) + " " + number(body.sizeX) + " " + number(body.sizeY) + " " +
               number(body.sizeZ) + " " + number(body.x) + " " + number(body.y) + " " + number(body.z) + "\n";
    if (document.cam) {
        out += "cam " + std::to_string(document.cam->nextOperationId) + "\n";
        for (const auto& setup : document.cam->setups) {
            out += "setup " + std::to_string(setup->operationId) + " " + (setup->active ? "1" : "0") + " " +
                   encode(setup->name) + "\n";
            if (setup->machine) {
                // The machine line holds six texts, any of which may be "-" when absent, then the
                // writeFails flag.
                const MachineSpec& m = setup->machine->spec;
                out += "machine " + encode(m.id) + " " + encode(m.vendor) + " " + encode(m.model) + " " +
                       encode(m.description) + " " + encode(m.technology) + " " + encode(m.rawMachineFile) + " " +
                       (m.writeFails ? "1" : "0") + "\n";
            }
        }
    }
    return out;
}

// lastSetup keeps the most recent setup so a following machine line can attach to it; a document
// is returned only after every line and the final checks pass.
std::shared_ptr<DocumentModel> parseDocumentFile(const std::string& text, const std::string& fileName) {
    auto document = std::make_shared<DocumentModel>();
    std::istringstream in(text);
    std::string line;
    size_t number = 0;
    bool named = false;
    std::shared_ptr<SetupModel> lastSetup;
    while (std::getline(in, line)) {
        ++number;
        // Lets files with CRLF line ends still match the first line and keeps the last token free
        // of the carriage return.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        Reader read(fileName, number);
        if (number == 1) {
            if (line != kMagic) read.fail("not an Ostrel document file");
            continue;
        }
        auto tokens = split(line);
        // Blank or whitespace-only lines after the first are skipped.
        if (tokens.empty()) continue;
        const std::string& what = tokens[0];
        // The count excludes the keyword: expect(3) needs exactly four tokens.
        auto expect = [&](size_t count) {
            if (tokens.size() != count + 1) read.fail("\"" + what + "\" takes " + std::to_string(count) + " values");
        };
        if (what == "name") {
            expect(1);
            document->name = read.text(tokens[1]);
            // A repeated name line is allowed and the last one wins; named only records that one
            // was seen.
            named = true;
        } else if (what == "kind") {
            expect(1);
            if (tokens[1] == "design") document->kind = DocumentKind::Design;
            else if (tokens[1] == "drawing") document->kind = DocumentKind::Drawing;
            else read.fail("unknown kind \"" + tokens[1] + "\"");
        } else if (what == "attribute") {
            expect(3);
            // Every attribute read from a file is alive, and two lines with the same group and
            // name stay two entries.
            document->attributes.push_back(std::make_shared<AttributeModel>(
                AttributeModel{read.text(tokens[1]), read.text(tokens[2]), read.text(tokens[3]), true}));
        } else if (what == "body") {
            expect(7);
            BoxBody body;
            body.name = read.text(tokens[1]);
            body.sizeX = read.real(tokens[2]);
            body.sizeY = read.real(tokens[3]);
            body.sizeZ = read.real(tokens[4]);
            body.x = read.real(tokens[5]);
            body.y = read.real(tokens[6]);
            body.z = read.real(tokens[7]);
            document->bodies.push_back(body);
        } else if (what == "cam") {
            expect(1);
            // Only one cam line is allowed, and it must come before any setup.
            if (document->cam) read.fail("a second CAM product");
            document->cam = std::make_shared<CamModel>();
            document->cam->nextOperationId = read.integer(tokens[1]);
        } else if (what == "setup") {
            expect(3);
            if (!document->cam) read.fail("a setup without a CAM product");
            lastSetup = std::make_shared<SetupModel>();
            lastSetup->operationId = read.integer(tokens[1]);
            lastSetup->active = read.flag(tokens[2]);
            // The setup name may be absent, unlike attribute and body texts.
            lastSetup->name = read.decode(tokens[3]);
            // Ids must be unique within the CAM product; the check runs before the push, so the
            // new setup never matches itself.
            for (const auto& other : document->cam->setups)
                if (other->operationId == lastSetup->operationId) read.fail("operation id used twice");
            document->cam->setups.push_back(lastSetup);
        } else if (what == "machine") {
            expect(7);
            // Fails for a machine before any setup and for a second machine on one setup; other
            // entries between a setup and its machine do not break the link.
            if (!lastSetup || lastSetup->machine) read.fail("a machine without its setup");
            auto machine = std::make_shared<MachineModel>();
            machine->spec.id = read.decode(tokens[1]);
            machine->spec.vendor = read.decode(tokens[2]);
            machine->spec.model = read.decode(tokens[3]);
            machine->spec.description = read.decode(tokens[4]);
            machine->spec.technology = read.decode(tokens[5]);
            machine->spec.rawMachineFile = read.decode(tokens[6]);
            machine->spec.writeFails = read.flag(tokens[7]);
            lastSetup->machine = machine;
        } else {
            read.fail("unknown entry \"" + what + "\"");
        }
    }
    if (number == 0) Reader(fileName, 1).fail("not an Ostrel document file");
    // Final checks report the last line number. A name token of a lone quote decodes to an empty
    // string and is refused just like a missing name line.
    if (!named || document->name.empty()) Reader(fileName, number).fail("the document has no name");
    // Kind may come after the cam line, so the rule that only designs carry CAM data waits until
    // every line is read.
    if (document->kind != DocumentKind::Design && document->cam) Reader(fileName, number).fail("a drawing with CAM data");
    return document;
}

}  // namespace hostsim
