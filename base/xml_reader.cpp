// SPDX-License-Identifier: MIT
#include "base/xml_reader.h"

#include <algorithm>
#include <cstdint>

#include "base/encoding.h"

namespace quillmar {

// Parses an XML text in one forward pass into a tree of elements that own their children, and
// answers lookups on that tree. ReadXml runs a parser whose Document skips the prolog, reads the
// root and refuses anything but comments and the like after it. Element reads a start tag and
// hands over to Content, which calls Element again for a child. They share one read position and
// one line count. The first error throws, so no partial tree comes back. The lookups scan in
// document order and return pointers into the tree, valid only while it stands unchanged.
const std::string* TXmlElement::Attribute(std::string_view name) const {
  for (const TAttribute& attribute : Attributes)
    if (attribute.Name == name)
      return &attribute.Value;
  return nullptr;
}

// The fallback is for a missing attribute only: one written as a="" gives the empty string.
std::string TXmlElement::AttributeOr(std::string_view name, std::string_view fallback) const {
  const std::string* value = Attribute(name);
  return value ? *value : std::string(fallback);
}

// Only the element's own texts count, not those inside its children: x<b>y</b>z gives "xz".
std::string TXmlElement::Text() const {
  std::string text;
  for (const TNode& node : Content)
    if (!node.Element)
      text += node.Text;
  return text;
}

std::vector<const TXmlElement*> TXmlElement::Children() const {
  std::vector<const TXmlElement*> children;
  for (const TNode& node : Content)
    if (node.Element)
      children.push_back(node.Element.get());
  return children;
}

std::vector<const TXmlElement*> TXmlElement::Children(std::string_view name) const {
  std::vector<const TXmlElement*> children;
  for (const TNode& node : Content)
    if (node.Element && node.Element->Name == name)
      children.push_back(node.Element.get());
  return children;
}

const TXmlElement* TXmlElement::Child(std::string_view name) const {
  for (const TNode& node : Content)
    if (node.Element && node.Element->Name == name)
      return node.Element.get();
  return nullptr;
}

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Looser than XML's own rule for names: bytes from 0x80 up pass, so a UTF-8 name is kept whole.
bool IsNameByte(char c) {
  return !IsBlank(c) && c != '=' && c != '>' && c != '/' && c != '<' && c != '"' && c != '\'' &&
         c != '\0';
}

class TXmlParser {
 public:
  explicit TXmlParser(std::string_view text) : FText(text) {}

  TXmlElement Document() {
    SkipMisc();
    if (!At("<"))
      Fail("no root element");
    TXmlElement root = Element();
    SkipMisc();
    if (FAt < FText.size())
      Fail("text after the root element");
    return root;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const { throw TXmlError(FLine, what); }

  // Near the end substr gives a shorter piece, which compares unequal. FAt must never pass the
  // text's size, or substr would throw.
  bool At(std::string_view s) const { return FText.substr(FAt, s.size()) == s; }

  // Every step that may cross a line break goes through here, as FLine counts the LFs passed. It
  // stops at the end of the text.
  void Advance(std::size_t n) {
    for (std::size_t i = 0; i < n && FAt < FText.size(); ++i, ++FAt)
      if (FText[FAt] == '\n')
        ++FLine;
  }

  void SkipBlanks() {
    while (FAt < FText.size() && IsBlank(FText[FAt]))
      Advance(1);
  }

  // Past the next terminator, or a failure naming what was left open.
  void SkipPast(std::string_view terminator, const char* what) {
    const std::size_t end = FText.find(terminator, FAt);
    if (end == std::string_view::npos)
      Fail(std::string("unterminated ") + what);
    Advance(end + terminator.size() - FAt);
  }

  // Comments, processing instructions, the document type and blanks.
  void SkipMisc() {
    for (;;) {
      SkipBlanks();
      if (At("<?")) {
        SkipPast("?>", "processing instruction");
      } else if (At("<!--")) {
        SkipPast("-->", "comment");
      } else if (At("<!DOCTYPE")) {
        SkipDoctype();
      } else {
        return;
      }
    }
  }

  void SkipDoctype() {
    // An internal subset in brackets holds ">" of its own: in <!DOCTYPE a [<!ELEMENT a ANY>]> the
    // first ">" is met at depth 1 and passed over, the last at depth 0 ends it.
    int depth = 0;
    while (FAt < FText.size()) {
      const char c = FText[FAt];
      Advance(1);
      if (c == '[')
        ++depth;
      else if (c == ']')
        --depth;
      else if (c == '>' && depth <= 0)
        return;
    }
    Fail("unterminated document type");
  }

  std::string Name() {
    const std::size_t start = FAt;
    // FAt can move without Advance here, since a name byte is never an LF.
    while (FAt < FText.size() && IsNameByte(FText[FAt]))
      ++FAt;
    if (FAt == start)
      Fail("a name expected");
    return std::string(FText.substr(start, FAt - start));
  }

  // A reference after its "&", appended to out.
  void Reference(std::string& out) {
    const std::size_t end = FText.find(';', FAt);
    // At most 12 bytes may stand before the ";", so a stray "&" fails here rather than pairing
    // with a distant one.
    if (end == std::string_view::npos || end - FAt > 12)
      Fail("an entity without its ';'");
    const std::string_view name = FText.substr(FAt, end - FAt);
    if (name == "lt") {
      out += '<';
    } else if (name == "gt") {
      out += '>';
    } else if (name == "amp") {
      out += '&';
    } else if (name == "quot") {
      out += '"';
    } else if (name == "apos") {
      out += '\'';
    } else if (name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      std::uint32_t code = 0;
      const std::string_view digits = name.substr(hex ? 2 : 1);
      if (digits.empty())
        Fail("an empty character reference");
      for (const char d : digits) {
        std::uint32_t v;
        if (d >= '0' && d <= '9')
          v = static_cast<std::uint32_t>(d - '0');
        else if (hex && d >= 'a' && d <= 'f')
          v = static_cast<std::uint32_t>(d - 'a' + 10);
        else if (hex && d >= 'A' && d <= 'F')
          v = static_cast<std::uint32_t>(d - 'A' + 10);
        else
          Fail("a character reference that is no number");
        // For #x41 this gives 4, then 4 * 16 + 1 = 65, an "A". The limit is checked after each
        // digit, so code can reach 0x10FFFFF at most before it is refused and never overflows.
        code = code * (hex ? 16 : 10) + v;
        if (code > 0x10FFFF)
          Fail("a character reference past U+10FFFF");
      }
      char bytes[4];
      // The arguments are evaluated before append reads its source, so bytes is already filled.
      out.append(bytes, EncodeUtf8(code, bytes));
    } else {
      Fail("unknown entity &" + std::string(name) + ";");
    }
    Advance(end + 1 - FAt);
  }

  // Expects FAt at the "<" and returns with it just past the "/>" or the matching end tag.
  TXmlElement Element() {
    TXmlElement element;
    element.Line = FLine;
    Advance(1);  // <
    element.Name = Name();
    for (;;) {
      SkipBlanks();
      if (At("/>")) {
        Advance(2);
        return element;
      }
      if (At(">")) {
        Advance(1);
        break;
      }
      if (FAt >= FText.size())
        Fail("unterminated start tag of <" + element.Name + ">");
      TXmlElement::TAttribute attribute;
      attribute.Name = Name();
      SkipBlanks();
      if (!At("="))
        Fail("attribute " + attribute.Name + " without a value");
      Advance(1);
      SkipBlanks();
      if (!At("\"") && !At("'"))
        Fail("attribute " + attribute.Name + " without its quotes");
      // Only the quote that opened the value closes it, so the other kind may stand inside.
      const char quote = FText[FAt];
      Advance(1);
      while (FAt < FText.size() && FText[FAt] != quote) {
        if (FText[FAt] == '&') {
          Advance(1);
          Reference(attribute.Value);
        } else {
          attribute.Value += FText[FAt];
          Advance(1);
        }
      }
      if (FAt >= FText.size())
        Fail("unterminated value of attribute " + attribute.Name);
      Advance(1);
      // Attributes keep their written order; of two with the same name, Attribute finds the first.
      element.Attributes.push_back(std::move(attribute));
    }
    Content(element);
    return element;
  }

  // Text gathers across comments, CDATA and references until a child or the end tag, so a<!-- x
  // -->b&amp;c becomes the single node "ab&c".
  void Content(TXmlElement& element) {
    std::string text;
    // Blanks between elements are layout, not content: left out, they
    // spare a node for every line of a document. An element of text alone
    // keeps all of it.
    bool elements = false;
    auto flush = [&](bool before_element) {
      // Set before the test, so blanks ahead of the first child are dropped too, and those after
      // it as well.
      elements = elements || before_element;
      const bool blank = std::all_of(text.begin(), text.end(), IsBlank);
      if (!text.empty() && !(blank && elements))
        element.Content.push_back({nullptr, std::move(text)});
      // Empties text whether it was moved from or left out as blank.
      text.clear();
    };
    for (;;) {
      if (FAt >= FText.size())
        Fail("<" + element.Name + "> is not closed");
      const char c = FText[FAt];
      if (c == '&') {
        Advance(1);
        Reference(text);
      } else if (c != '<') {
        const std::size_t next = FText.find_first_of("<&", FAt);
        // With no further markup the rest is taken, and the next round reports the element as not
        // closed.
        const std::size_t end = next == std::string_view::npos ? FText.size() : next;
        text.append(FText.substr(FAt, end - FAt));
        Advance(end - FAt);
      } else if (At("<!--")) {
        SkipPast("-->", "comment");
      } else if (At("<![CDATA[")) {
        Advance(9);
        const std::size_t end = FText.find("]]>", FAt);
        if (end == std::string_view::npos)
          Fail("unterminated CDATA section");
        text.append(FText.substr(FAt, end - FAt));
        Advance(end + 3 - FAt);
      } else if (At("<?")) {
        SkipPast("?>", "processing instruction");
      } else if (At("</")) {
        Advance(2);
        const std::string name = Name();
        if (name != element.Name)
          Fail("</" + name + "> closes <" + element.Name + ">");
        SkipBlanks();
        if (!At(">"))
          Fail("unterminated end tag of <" + name + ">");
        Advance(1);
        flush(false);
        return;
      } else {
        flush(true);
        // The data files nest a few levels; a file nested past all reason
        // would run the stack out.
        if (++FDepth > 200)
          Fail("elements nested too deep");
        // The root is read at depth 0, so 200 levels beneath it pass and the next fails.
        element.Content.push_back({std::make_unique<TXmlElement>(Element()), {}});
        --FDepth;
      }
    }
  }

  // A view, not a copy: the caller's text must outlast the parser, while the tree holds strings of
  // its own.
  std::string_view FText;
  std::size_t FAt = 0;
  std::size_t FLine = 1;
  int FDepth = 0;
};

}  // namespace

TXmlElement ReadXml(std::string_view text) {
  return TXmlParser(text).Document();
}

}  // namespace quillmar
