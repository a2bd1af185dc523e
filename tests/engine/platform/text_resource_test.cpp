/*
 * Tests loading text by bare name from the "text" folder under the application's content path. The
 * fixture points that path at a temporary folder and puts the old one back. Load returns an
 * optional, and the log tells an absent file apart from a name that was refused.
 */
#include "engine/platform/text_resource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "test_support.h"

namespace eng {
namespace {

class TextResourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Read before SetContentPath replaces it; TearDown needs the old value because the path is
        // shared by the whole process.
        m_oldContent = Application::contentPath();
        std::filesystem::create_directories(m_dir / "data" / "text");
        Application::SetContentPath((m_dir / "data").string());
    }
    void TearDown() override { Application::SetContentPath(m_oldContent); }
    std::string m_oldContent;
    test::TempDir m_dir;
};

TEST_F(TextResourceTest, LoadsByNameFromTheContentFolder) {
    test::WriteBytes(m_dir / "data" / "text" / "nicknames.txt",
                     "\xEF\xBB\xBF"
                     "飞侠\nRacer_7\n");
    test::WriteBytes(m_dir / "data" / "text" / "plain-list_2.txt", "a");
    // Only the three leading bytes go; the final newline is part of the text and stays.
    EXPECT_EQ(TextResource::Load("nicknames"), "飞侠\nRacer_7\n") << "byte-order mark dropped";
    EXPECT_EQ(TextResource::Load("plain-list_2"), "a");
    EXPECT_EQ(TextResource::PathOf("nicknames"), m_dir / "data" / "text" / "nicknames.txt");
}

TEST_F(TextResourceTest, MissingResourceIsALoggedError) {
    LogCapture log;
    EXPECT_FALSE(TextResource::Load("absent").has_value());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_TRUE(log.Contains("\"absent\" not found"));
}

TEST_F(TextResourceTest, RefusesNamesThatAreNotPlainIdentifiers) {
    // Files these names might reach if they were used as paths.
    test::WriteBytes(m_dir / "data" / "secret.txt", "secret");
    test::WriteBytes(m_dir / "data" / "text" / "a.b.txt", "dotted");
    // The last two need care: the count 10 keeps the nul inside the name, where a C path would end
    // at "nick", and the long name is one character over the limit.
    const std::vector<std::string> names = {
        "",
        "../secret",
        "..",
        ".",
        "a.b",
        "a/b",
        "/etc/passwd",
        "sub\\name",
        "a b",
        "名字",
        std::string("nick\0names", 10),
        std::string(TextResource::kMaxNameLength + 1, 'a'),
    };
    for (const std::string& name : names) {
        LogCapture log;
        EXPECT_FALSE(TextResource::Load(name).has_value()) << name;
        // Checks for the refusal message because Load returns no value for an absent file as well.
        EXPECT_EQ(log.CountContaining("is refused"), 1) << name;
    }
    // A name of exactly the maximum length is still valid, so the limit is inclusive.
    EXPECT_TRUE(TextResource::IsValidName(std::string(TextResource::kMaxNameLength, 'a')));
}

}  // namespace
}  // namespace eng
