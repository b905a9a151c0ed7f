// The installed template page: made from the snippet catalogue, so that the page shows
// exactly the code that a click in it copies, and committed as that text.

#include "PageTestSupport.h"

#include "model/StepKinds.h"
#include "model/SnippetCatalogue.h"
#include "pages/TemplatePage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace PageTest;

const std::filesystem::path kInstalledTemplate = std::filesystem::path(MORSILO_HTML_ASSETS_DIR) / "template.html";

TEST(TemplatePage, CommittedFileEqualsTheCatalogue)
{
    const auto committed = ReadBytes(kInstalledTemplate);
    ASSERT_TRUE(committed.has_value()) << kInstalledTemplate;
    EXPECT_TRUE(*committed == ComposeTemplatePage())
        << "template.html is out of date: run morsilo-template-page " << kInstalledTemplate;
}

TEST(TemplatePage, ShowsTheTemplateScriptInARedBlock)
{
    const std::string text = DecodePage(ComposeTemplatePage());
    std::string script = SnippetCatalogue::Text(0);
    std::erase(script, '\r');
    EXPECT_NE(text.find("<pre>" + script + "</pre>\n"), std::string::npos);
    EXPECT_EQ(SnippetCatalogue::Text(0), SnippetCatalogue::SnippetFor(kKindTemplate, 0));
}

TEST(TemplatePage, FollowsThePageConventions)
{
    const std::string bytes = ComposeTemplatePage();
    EXPECT_TRUE(HasOnlyCrLf(bytes));
    const std::string text = DecodePage(bytes);
    EXPECT_NE(text.find("charset=Shift_JIS"), std::string::npos);
    EXPECT_NE(text.find("<link href=\"./style.css\" rel=\"stylesheet\" type=\"text/css\" />\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("\n\n</body>\n</html>\n"));
    EXPECT_EQ(Links(text), std::vector<std::string>{"index.html"});
}

} // namespace
