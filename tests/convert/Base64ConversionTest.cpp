// Documents re-encoded with their values in the "z" + Base64 form.
#include <random>

#include "ConvertTestSupport.h"

namespace {

// Expected values come from the game's own encoder, so these tests check what the pass selects and
// writes, not the encoding itself. An empty value is expected as plain "", without the "z".
std::string Encoded(const std::string& text) { return "z" + GameXml::vexaSaveData(text.data(), text.size()); }

struct Base64Case {
    const char* name;
    std::string input;
    Elements expected;
};

// All inputs and their empty output documents are made first, then a single pass converts them.
// Each case has its own chapter number, so a failure in one does not disturb the others.
TEST_F(ConvertTest, Base64PassEncodesEachElement) {
    // Longer than the 4095 bytes a value may have, so the cut shows in the result.
    const std::string big(5000, 'b');
    const Base64Case cases[] = {
        {"a declared document",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<GameDefaultRoot>\n<Scene>Gate</Scene>\n"
         "<Text1>'|夕雾'|「早」</Text1>\n</GameDefaultRoot>\n",
         {{"Scene", Encoded("Gate")}, {"Text1", Encoded("'|夕雾'|「早」")}}},
        {"declaration with a blank before ?>", "<?xml version=\"1.0\" encoding=\"utf-8\" ?><GameDefaultRoot><A>1</A></GameDefaultRoot>",
         {{"A", Encoded("1")}}},
        {"a self-closing element gives the empty text", "<GameDefaultRoot><Sound/><Music>2</Music></GameDefaultRoot>",
         {{"Sound", ""}, {"Music", Encoded("2")}}},
        {"an empty element gives the empty text", "<GameDefaultRoot><Role></Role></GameDefaultRoot>", {{"Role", ""}}},
        {"a value is cut at 4095 bytes", "<GameDefaultRoot><Big>" + big + "</Big></GameDefaultRoot>",
         {{"Big", Encoded(big.substr(0, 4095))}}},
        {"references are resolved before encoding", "<GameDefaultRoot><P>0_1_5&gt;|&amp;</P></GameDefaultRoot>",
         {{"P", Encoded("0_1_5>|&")}}},
        {"a lone end tag is removed and its key written empty", "<GameDefaultRoot></Lost><B>x</B></GameDefaultRoot>",
         {{"Lost", ""}, {"B", Encoded("x")}}},
    };
    int i = 0;
    for (const Base64Case& c : cases) {
        std::string name = "Chapter" + std::to_string(i++);
        write(name + ".xml", c.input);
        makeDocument("Base64/" + name + ".xml");
    }
    dialogue()->ChangeBase64("");
    // Counts from 0 again, so that each case meets the document written under its number.
    i = 0;
    for (const Base64Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares the whole list, so order, duplicates and surplus elements matter as well as the
        // values.
        EXPECT_EQ(elements("Base64/Chapter" + std::to_string(i++) + ".xml"), c.expected);
    }
}

// The prefix belongs to the input name only: P_Data.xml is converted into Base64/Data.xml.
TEST_F(ConvertTest, ChangeBase64TakesTheNamedDocumentsWithThePrefix) {
    for (const char* name : {"Data", "Vote", "Chapter599"}) {
        write(std::string("P_") + name + ".xml", std::string("<GameDefaultRoot><K>") + name + "</K></GameDefaultRoot>");
        makeDocument(std::string("Base64/") + name + ".xml");
    }
    // Has the prefix and a waiting output document, yet must stay unconverted: the name has to be
    // one the pass knows.
    write("P_Unlisted.xml", "<GameDefaultRoot><K>u</K></GameDefaultRoot>");
    makeDocument("Base64/Unlisted.xml");
    dialogue()->ChangeBase64("P_");
    for (const char* name : {"Data", "Vote", "Chapter599"})
        EXPECT_EQ(elements(std::string("Base64/") + name + ".xml"), (Elements{{"K", Encoded(name)}})) << name;
    EXPECT_TRUE(elements("Base64/Unlisted.xml").empty());
}

// Markup that is not a flat key document: names that match nothing, cut names, comments,
// attributes, tags out of order. Every input must end the pass with no tag left to take.
TEST_F(ConvertTest, Base64PassEndsOnAnyInput) {
    const std::string fixed[] = {
        "<GameDefaultRoot><A b=\"1\">v</A></GameDefaultRoot>",
        "<GameDefaultRoot><!-- note --><A>v</A></GameDefaultRoot>",
        "<GameDefaultRoot><" + std::string(40, 'N') + ">v</" + std::string(40, 'N') + "></GameDefaultRoot>",
        "<GameDefaultRoot><Sound /></GameDefaultRoot>",
        "> < >< <> <<>> </> <//>",
        "<a><b></a></b>",
        "<?xml version=\"1.1\"?><!DOCTYPE x><x/>",
    };
    // The fixed seed gives the same 200 inputs on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<std::string> inputs(std::begin(fixed), std::end(fixed));
    const char alphabet[] = "<>/ab=\" !?-\n";
    for (int k = 0; k < 200; ++k) {
        std::string s;
        int length = 1 + int(random() % 60);
        // The - 1 leaves out the terminating NUL, so the index picks one of the 12 characters;
        // lengths run from 1 to 60.
        for (int j = 0; j < length; ++j) s += alphabet[random() % (sizeof alphabet - 1)];
        inputs.push_back(s);
    }
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input);
        write("Photo.xml", input);
        // Made anew for each input, so nothing from the previous pass is left in the output.
        makeDocument("Base64/Photo.xml");
        dialogue()->_ChangeBase64Text("", "Photo");
        const std::string& left = dialogue()->workText;
        size_t lt = left.find('<');
        // Passes when there is no '<' or no '>' after the first one: "a > b <" is fine, "<x>" is
        // not. A pass that never ended would hang the test before this point.
        EXPECT_TRUE(lt == std::string::npos || left.find('>', lt) == std::string::npos) << left;
    }
}

TEST_F(ConvertTest, Base64OfAMissingDocumentWritesNothing) {
    // Only the output is made; there is no Teach.xml to read. The pass must leave the output empty
    // and must not log a read error.
    makeDocument("Base64/Teach.xml");
    dialogue()->_ChangeBase64Text("", "Teach");
    EXPECT_TRUE(elements("Base64/Teach.xml").empty());
    EXPECT_EQ(logCount("can not read xml file"), 0);
}

}  // namespace
