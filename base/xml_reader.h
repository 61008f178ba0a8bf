// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

// An element of an XML document, as the desktop's data files (language
// definitions, colour schemes) need it: its name, its attributes in their
// order and its content, each child an element or a text. Entities and
// character references are replaced, CDATA sections taken as text; comments,
// processing instructions and the document type are left out.
struct TXmlElement {
  struct TAttribute {
    std::string Name, Value;
  };
  struct TNode {
    std::unique_ptr<TXmlElement> Element;  // none: a text
    std::string Text;
  };
  std::string Name;
  std::vector<TAttribute> Attributes;
  std::vector<TNode> Content;
  std::size_t Line = 0;  // where its start tag is, from 1

  // The attribute's value; none when the element has no such attribute.
  const std::string* Attribute(std::string_view name) const;
  std::string AttributeOr(std::string_view name, std::string_view fallback) const;
  // The content's texts, joined (the text of an element holding only text).
  std::string Text() const;
  // The child elements, and those of a name.
  std::vector<const TXmlElement*> Children() const;
  std::vector<const TXmlElement*> Children(std::string_view name) const;
  const TXmlElement* Child(std::string_view name) const;  // the first of a name
};

// What is wrong with a document, and the line it is found on.
class TXmlError : public std::runtime_error {
 public:
  TXmlError(std::size_t line, const std::string& what)
      : std::runtime_error("line " + std::to_string(line) + ": " + what), FLine(line) {}
  std::size_t Line() const { return FLine; }

 private:
  std::size_t FLine;
};

// The document's root element. Throws TXmlError for a text that is not
// well-formed XML in the ways that matter here: tags that do not match, an
// attribute without its quotes, an unknown entity, text after the root.
TXmlElement ReadXml(std::string_view text);

}  // namespace quillmar
