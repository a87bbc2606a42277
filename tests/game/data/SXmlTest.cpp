// Record tables: keys, duplicates, typed lookups, the cache and the text lookup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "game/data/SXml.h"
#include "game/data/SXmlManage.h"
#include "tests/support/TestDriver.h"

using testing_support::TestDriver;

namespace {

// The fixture repeats key 7: the later record takes the place of the whole earlier one and goes to
// the end, so the order read back is 8, 7.
TEST(SXmlTest, FirstAttributeIsTheKeyAndLaterDuplicatesReplaceAndMoveLast) {
    TestDriver driver;
    SXml* table = SXml::xmlWithFile("xml/sample.xml");
    ASSERT_NE(table, nullptr);
    // Stops the test here if the count is wrong, since the next lines index entries 0 and 1
    // directly.
    ASSERT_EQ(table->size(), 2u);
    EXPECT_EQ(table->getDict()[0].first, "8");
    EXPECT_EQ(table->getDict()[1].first, "7");
    EXPECT_EQ(*table->getCCStringFoyKey(7, "word"), "seven again");
    EXPECT_EQ(table->getCCStringFoyKey(7, "count"), nullptr);  // the whole record was replaced
    EXPECT_EQ(*table->getCCStringFoyKey("8", "word"), "  padded & escaped  ");
    EXPECT_EQ(*table->getCCStringFoyKey(8, "num"), "8");
    // An unknown record gives a null pointer, not an empty string, so a caller has to check before
    // dereferencing.
    EXPECT_EQ(table->getCCStringFoyKey(9, "word"), nullptr);
}

TEST(SXmlTest, TypedLookupsUseTheLeadingIntegerAndDefaults) {
    TestDriver driver;
    SXml* table = SXml::xmlWithText(
        "<RECORDS><RECORD id=\"1\" a=\"12abc\" b=\"abc\" c=\" -4 \"/><RECORD id=\"07\" a=\"3\"/></RECORDS>", "t");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getIntFoyID(1, "a", 99), 12);
    // The attribute exists but has no leading digits, so it reads as 0. The default 99 is for an
    // attribute or record that is absent.
    EXPECT_EQ(table->getIntFoyID(1, "b", 99), 0);
    EXPECT_EQ(table->getIntFoyID(1, "c", 99), -4);
    EXPECT_EQ(table->getIntFoyID(1, "missing", 99), 99);
    EXPECT_EQ(table->getIntFoyID(7, "a", 99), 99);  // integer lookups need the key "7", not "07"
    EXPECT_EQ(table->getStringFoyID(2, "a", "none"), "none");
}

TEST(SXmlTest, UnreadableTablesGiveNothing) {
    TestDriver driver;
    EXPECT_EQ(SXml::xmlWithText("<RECORDS><RECORD id=\"1\"", "truncated"), nullptr);
    EXPECT_EQ(SXml::xmlWithText("<ROWS><RECORD id=\"1\"/></ROWS>", "wrong root"), nullptr);
    EXPECT_EQ(SXml::xmlWithFile("xml/no-such-table.xml"), nullptr);
    // A well-formed table with no records is still a table; null is kept for text that cannot be
    // read as one.
    EXPECT_NE(SXml::xmlWithText("<?xml version=\"1.0\"?><RECORDS/>", "empty"), nullptr);
}

TEST(SXmlTest, CacheKeepsOneTableAndRetriesMissingFiles) {
    TestDriver driver;
    SXmlManage* manage = SXmlManage::getInstance();
    SXml* first = manage->createXml("xml/sample.xml");
    driver.runFrames(1);  // the pool drains: the cache must hold its own reference
    EXPECT_EQ(manage->createXml("xml/sample.xml"), first);
    EXPECT_EQ(*manage->getXmlCCStringForName("xml/sample.xml", "7", "word"), "seven again");
    // A table that cannot be loaded answers with the text "0", while a loaded table without the
    // record answers null, as the next line checks.
    EXPECT_EQ(*manage->getXmlCCStringForName("xml/absent.xml", "7", "word"), "0");
    EXPECT_EQ(manage->getXmlCCStringForName("xml/sample.xml", "nope", "word"), nullptr);
    // The manager outlives a test, so it is destroyed to keep its cached tables out of the next
    // one.
    SXmlManage::destroyInstance();
}

TEST(SXmlTest, AMissingTextIsEmptyAndLoggedOnce) {
    TestDriver driver;
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(SXmlManage::wordText("no-such-text"), "");
    EXPECT_EQ(SXmlManage::wordText("no-such-text"), "");
    // Two lookups of the same missing name leave one line. The assert also guards the read of
    // lines[0] below.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("xml/word.xml has no text \"no-such-text\""), std::string::npos) << lines[0];
    SXmlManage::destroyInstance();
}

}  // namespace
