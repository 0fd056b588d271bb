// lumivane --export-web: where the page's files are found, what the folder gets, and what is refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/webExport.h"
#include "tests/support/testFiles.h"

namespace fennic::test {
namespace {

namespace fs = std::filesystem;

std::string Text(const fs::path& path)
{
    const std::vector<std::uint8_t> bytes = ReadFileBytes(path.string());
    return std::string(bytes.begin(), bytes.end());
}

void Put(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    WriteFileBytes(path.string(), std::vector<std::uint8_t>(text.begin(), text.end()));
}

// A tree with a program in bin/, the page's files where the case puts them, and a show folder.
class WebExport : public ::testing::Test {
protected:
    void SetUp() override { unsetenv("LUMIVANE_WEB_PAGE"); }
    void TearDown() override { unsetenv("LUMIVANE_WEB_PAGE"); }

    void PutPage(const fs::path& folder)
    {
        for (const std::string& name : kWebPageFiles)
            Put(folder / name, "page file " + name);
    }
    std::string Program() const { return (root.Path() / "build" / "default" / "app" / "lumivane").string(); }

    ScratchDir root;
};

TEST_F(WebExport, ThePageIsFoundWhereNamedInstalledOrBesideTheBuildTreeInThatOrder)
{
    const fs::path named = root.Path() / "named";
    const fs::path installed = root.Path() / "build" / "default" / "share" / "lumivane" / "web";
    const fs::path built = root.Path() / "build" / "web" / "page";
    std::vector<std::string> tried;
    EXPECT_EQ(FindWebPage(Program(), &tried), "");
    EXPECT_EQ(tried, (std::vector<std::string>{installed.string(), built.string()}));

    PutPage(built);
    EXPECT_EQ(FindWebPage(Program(), nullptr), built.string());
    PutPage(installed);
    EXPECT_EQ(FindWebPage(Program(), nullptr), installed.string());
    PutPage(named);
    setenv("LUMIVANE_WEB_PAGE", named.string().c_str(), 1);
    EXPECT_EQ(FindWebPage(Program(), nullptr), named.string());

    // A folder lacking one of the files is no page.
    fs::remove(named / "lumivane.wasm");
    EXPECT_EQ(FindWebPage(Program(), nullptr), installed.string());
}

TEST_F(WebExport, WithoutThePageItSaysWhichCommandBuildsItAndWritesNothing)
{
    Put(root.Path() / "show" / "bgm.wav", "music");
    std::string report, error;
    const fs::path out = root.Path() / "out";
    EXPECT_FALSE(ExportWebPage(out.string(), (root.Path() / "show").string(), Program(), &report, &error));
    EXPECT_NE(error.find("cmake --preset web && cmake --build --preset web"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(WebExport, TheFolderGetsThePageTheShowsFilesAndTheirListAndNothingElse)
{
    PutPage(root.Path() / "build" / "web" / "page");
    const fs::path show = root.Path() / "show";
    Put(show / "bgm.wav", "1234567");
    Put(show / "s00.pcx", "12");
    Put(show / "S01.PCX", "123");
    Put(show / "show.ini", "1");
    Put(show / "q\"uote\\.pcx", "1234");
    Put(show / "notes.txt", "not the show's");
    Put(show / "sub" / "s02.pcx", "in a subfolder");
    std::string report, error;
    const fs::path out = root.Path() / "out";
    ASSERT_TRUE(ExportWebPage(out.string(), show.string(), Program(), &report, &error)) << error;
    EXPECT_NE(report.find("python3 -m http.server"), std::string::npos) << report;
    for (const std::string& name : kWebPageFiles)
        EXPECT_EQ(Text(out / name), "page file " + name);
    EXPECT_EQ(Text(out / "S01.PCX"), "123");
    EXPECT_FALSE(fs::exists(out / "notes.txt"));
    EXPECT_FALSE(fs::exists(out / "s02.pcx"));
    EXPECT_EQ(Text(out / "show.json"), "{\"files\": [\n"
                                       "  {\"name\": \"S01.PCX\", \"size\": 3},\n"
                                       "  {\"name\": \"bgm.wav\", \"size\": 7},\n"
                                       "  {\"name\": \"q\\\"uote\\\\.pcx\", \"size\": 4},\n"
                                       "  {\"name\": \"s00.pcx\", \"size\": 2},\n"
                                       "  {\"name\": \"show.ini\", \"size\": 1}\n"
                                       "]}\n");
    for (const fs::directory_entry& entry : fs::directory_iterator(out))
        EXPECT_NE(entry.path().extension(), ".part") << entry.path();

    // An earlier export may be written again, with the show as it is now.
    fs::remove(show / "s00.pcx");
    Put(show / "bgm.wav", "12");
    ASSERT_TRUE(ExportWebPage(out.string(), show.string(), Program(), &report, &error)) << error;
    EXPECT_EQ(Text(out / "bgm.wav"), "12");
    EXPECT_EQ(Text(out / "show.json").find("s00.pcx"), std::string::npos);
}

TEST_F(WebExport, AFolderOfOtherFilesOrTheShowsOwnFolderIsRefusedAndLeftAsItWas)
{
    PutPage(root.Path() / "build" / "web" / "page");
    const fs::path show = root.Path() / "show";
    Put(show / "bgm.wav", "music");
    Put(root.Path() / "other" / "index.html", "someone's page");
    Put(root.Path() / "file", "a file");
    struct Case {
        fs::path dir;
        const char* says;
    };
    for (const Case& c : {Case{root.Path() / "other", "holds other files"}, Case{root.Path() / "file", "not a folder"},
                          Case{show, "show's own folder"}}) {
        SCOPED_TRACE(c.dir.string());
        std::string report, error;
        EXPECT_FALSE(ExportWebPage(c.dir.string(), show.string(), Program(), &report, &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    EXPECT_EQ(Text(root.Path() / "other" / "index.html"), "someone's page");
    EXPECT_EQ(Text(root.Path() / "file"), "a file");
    EXPECT_FALSE(fs::exists(show / "index.html"));
}

}  // namespace
}  // namespace fennic::test
