// SPDX-License-Identifier: MIT
#include "base/xml_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace quillmar {
namespace {

// An element as one line: its name, its attributes in order, then its
// content in brackets, each text quoted.
std::string Dump(const TXmlElement& element) {
  // Values and texts go out unescaped, so a quote inside a value stands bare between the outer
  // ones: the value c'd prints as v='c'd'. An element with neither attributes nor content is its
  // name and "[]".
  std::string out = element.Name;
  for (const TXmlElement::TAttribute& attribute : element.Attributes)
    out += " " + attribute.Name + "='" + attribute.Value + "'";
  out += "[";
  bool first = true;
  for (const TXmlElement::TNode& node : element.Content) {
    if (!first)
      out += " ";
    first = false;
    // A node is a child where Element is set, and a text otherwise. Children are dumped by
    // recursion, so <a><b/>x</a> gives a[b[] "x"], and two texts side by side would show as two
    // quoted strings instead of one.
    out += node.Element ? Dump(*node.Element) : "\"" + node.Text + "\"";
  }
  return out + "]";
}

// Comparing one dumped string checks attribute order, the joining of text and the dropping of
// layout blanks together. In "<a> x <b/> </a>" the blanks around x stay, while the blank text
// after <b/> is gone.
TEST(ReadXml, GivesTheTreeOfADocument) {
  const struct {
    std::string_view Document;
    std::string_view Tree;
  } cases[] = {
      {"<a/>", "a[]"},
      {"<a></a>", "a[]"},
      {"<a >x</a >", "a[\"x\"]"},
      // Attributes in their order, in either quotes, blanks around "=".
      {"<a z=\"1\" y='2' x = \"3\"\n\tw='a\"b' v=\"c'd\"/>",
       "a z='1' y='2' x='3' w='a\"b' v='c'd'[]"},
      {"<a v=\"x>y/z\"/>", "a v='x>y/z'[]"},
      {"<a v=\"\"/>", "a v=''[]"},
      // Entities and character references, in text and in values.
      {"<a v=\"&lt;&amp;&quot;&apos;&gt;\">&lt;b&gt; &amp;amp;</a>",
       "a v='<&\"'>'[\"<b> &amp;\"]"},
      {"<a>&#65;&#x42;&#X43;&#xe9;&#xE9;&#233;&#x20AC;&#x1F600;</a>",
       "a[\"ABC\xc3\xa9\xc3\xa9\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"]"},
      {"<a v=\"&#x41;&#10;\"/>", "a v='A\n'[]"},
      // CDATA is text as it stands, one with the text around it.
      {"<a>x<![CDATA[<b>&amp;]]]>y</a>", "a[\"x<b>&amp;]y\"]"},
      {"<a><![CDATA[]]></a>", "a[]"},
      // Comments, processing instructions and the document type are left out.
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       "<!DOCTYPE a [\n<!ENTITY e \"x\">\n<!ELEMENT a ANY>\n]>\n"
       "<!-- before -->\n<a><!-- <b/> -->x<?pi <b/> ?>z</a>\n<!-- after -->\n<?pi?>\n",
       "a[\"xz\"]"},
      {"<!DOCTYPE a><a/>", "a[]"},
      // Nesting.
      {"<a><b><c k=\"v\"/></b>text<b/></a>", "a[b[c k='v'[]] \"text\" b[]]"},
      // Blanks between elements are layout; an element of text alone keeps
      // its blanks, and text beside elements keeps them too.
      {"<a>\n  <b/>\n</a>", "a[b[]]"},
      {"<a> </a>", "a[\" \"]"},
      {"<a> x <b/> </a>", "a[\" x \" b[]]"},
      {"<a:b xml:lang=\"en\"><c-d.e_f/></a:b>", "a:b xml:lang='en'[c-d.e_f[]]"},
      // Bytes of UTF-8 and others go through as they are.
      {"<a v=\"\xc3\xa9\">\xe9\xff</a>", "a v='\xc3\xa9'[\"\xe9\xff\"]"},
  };
  for (const auto& test : cases) {
    // An exception let out of the loop would end the test at the first bad document. Caught here,
    // it counts as that document's failure and the remaining cases still run.
    try {
      EXPECT_EQ(Dump(ReadXml(test.Document)), test.Tree) << test.Document;
    } catch (const TXmlError& error) {
      ADD_FAILURE() << test.Document << ": " << error.what();
    }
  }
}

TEST(ReadXml, TellsTheLineOfEachElement) {
  const TXmlElement root = ReadXml("<?xml version=\"1.0\"?>\n<!-- a\nb -->\n<a\n><b/>\r\n<c\nx='\n'><d/></c></a>");
  EXPECT_EQ(root.Line, 4u);
  const std::vector<const TXmlElement*> children = root.Children();
  // ASSERT rather than EXPECT, as the lines below index the vector and would read past its end if
  // a child were missing.
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[0]->Line, 5u);
  EXPECT_EQ(children[1]->Line, 6u);
  ASSERT_NE(children[1]->Child("d"), nullptr);
  EXPECT_EQ(children[1]->Child("d")->Line, 8u);
}

TEST(XmlElement, FindsAttributesChildrenAndText) {
  const TXmlElement root = ReadXml("<a k=\"v\" e=\"\">one<b n=\"1\"/>two<c/><b n=\"2\"/></a>");
  ASSERT_NE(root.Attribute("k"), nullptr);
  EXPECT_EQ(*root.Attribute("k"), "v");
  // Names match by exact case, and a missing attribute is a null pointer.
  EXPECT_EQ(root.Attribute("K"), nullptr);
  // The fallback is for a missing attribute only; one that is present but empty gives its own
  // empty value.
  EXPECT_EQ(root.AttributeOr("e", "fallback"), "");
  EXPECT_EQ(root.AttributeOr("none", "fallback"), "fallback");
  // The pieces of text on either side of <b> are joined with nothing between them.
  EXPECT_EQ(root.Text(), "onetwo");
  EXPECT_EQ(root.Children().size(), 3u);
  // Children of one name come in document order, and Child gives the first of them, here the one
  // with n="1".
  const std::vector<const TXmlElement*> bs = root.Children("b");
  ASSERT_EQ(bs.size(), 2u);
  EXPECT_EQ(bs[1]->AttributeOr("n", ""), "2");
  ASSERT_NE(root.Child("b"), nullptr);
  EXPECT_EQ(root.Child("b")->AttributeOr("n", ""), "1");
  EXPECT_EQ(root.Child("d"), nullptr);
}

TEST(ReadXml, RefusesWhatIsNotWellFormedNamingTheLine) {
  // Document is a std::string, not a view, because the last case builds its text at run time and a
  // view of that temporary would dangle. For something left open up to the end, as in "<a>\n\nx",
  // the line expected is the one where the text ends.
  const struct {
    std::string Document;
    std::size_t Line;
    std::string_view Says;
  } cases[] = {
      {"", 1, "no root element"},
      {"\n\n  ", 3, "no root element"},
      {"text", 1, "no root element"},
      {"<a>\n<b>\n</a>", 3, "</a> closes <b>"},
      {"<a></b>", 1, "</b> closes <a>"},
      {"<a>\n\nx", 3, "<a> is not closed"},
      {"<a\n", 2, "unterminated start tag of <a>"},
      {"<a></a", 1, "unterminated end tag of <a>"},
      {"<a x=1/>", 1, "attribute x without its quotes"},
      {"<a\n x/>", 2, "attribute x without a value"},
      {"<a x=\"1\n\n", 3, "unterminated value of attribute x"},
      {"<a>\n&foo;</a>", 2, "unknown entity &foo;"},
      {"<a v=\"&nbsp;\"/>", 1, "unknown entity &nbsp;"},
      {"<a>&amp</a>", 1, "an entity without its ';'"},
      {"<a>&#x;</a>", 1, "an empty character reference"},
      {"<a>\n\n&#x4G;</a>", 3, "a character reference that is no number"},
      {"<a>&#12a;</a>", 1, "a character reference that is no number"},
      {"<a>&#x110000;</a>", 1, "a character reference past U+10FFFF"},
      {"<a/>\ntext", 2, "text after the root element"},
      {"<a/><b/>", 1, "text after the root element"},
      {"\n\n<!-- x", 3, "unterminated comment"},
      {"<a>\n<!-- x</a>", 2, "unterminated comment"},
      {"<?xml version=\"1.0\"", 1, "unterminated processing instruction"},
      {"<!DOCTYPE a [\n<!ENTITY e \"x\">\n", 3, "unterminated document type"},
      {"<a>\n<![CDATA[x</a>", 2, "unterminated CDATA section"},
      {"<>", 1, "a name expected"},
      {std::string(300, '<') + "a", 1, "a name expected"},
  };
  for (const auto& test : cases) {
    try {
      ReadXml(test.Document);
      // Reached only when ReadXml returns, that is, when it accepted a malformed document.
      ADD_FAILURE() << test.Document << " was read";
    } catch (const TXmlError& error) {
      EXPECT_EQ(error.Line(), test.Line) << test.Document << ": " << error.what();
      const std::string what = error.what();
      // The message must begin with the same line that Line() gives. Were there no ": " in it,
      // npos + 2 would wrap to 1 and the single character left could not match, so the check still
      // fails as it should.
      EXPECT_EQ(what.substr(0, what.find(": ") + 2), "line " + std::to_string(test.Line) + ": ")
          << test.Document;
      // Says is just a part of the message, so the words around it may change without breaking the
      // case.
      EXPECT_NE(what.find(test.Says), std::string::npos) << test.Document << ": " << what;
    }
  }
}

// Elements nested past all reason are refused, not followed down the stack.
TEST(ReadXml, RefusesElementsNestedTooDeep) {
  // No element here is ever closed, so a reader recursing without a limit would go 100000 levels
  // down before it met the end of the text.
  std::string deep;
  for (int i = 0; i < 100000; ++i)
    deep += "<a>";
  EXPECT_THROW(ReadXml(deep), TXmlError);
  // A hundred levels must still be read, so the reader's limit can't be set below that.
  std::string fine;
  for (int i = 0; i < 100; ++i)
    fine += "<a>";
  for (int i = 0; i < 100; ++i)
    fine += "</a>";
  EXPECT_EQ(ReadXml(fine).Children().size(), 1u);
}

}  // namespace
}  // namespace quillmar
