// Operations that meet: extracting items that the save before it drops, commands re-entered from
// the events of a running operation, and operations stopped half way.
#include "ZipTestUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

class ZipOperations : public WorkspaceTest {
protected:
    // C:\T.ZIP holding keep.txt and gone.txt; with `pending`, new.txt is queued for adding (its
    // file then removed, so the save drops it) and gone.txt for deletion.
    void Open(TAbZipKit& kit, bool pending) {
        ws.MakeFile("C:\\SRC\\keep.txt", TextBytes(20000));
        ws.MakeFile("C:\\SRC\\gone.txt", TextBytes(20000, 2));
        ws.MakeFile("C:\\SRC\\new.txt", "new");
        kit.BaseDirectory = "C:\\SRC";
        kit.SetFileName("C:\\T.ZIP");
        if (kit.ItemCount() == 0) {
            kit.AddMatching("keep.txt");
            kit.AddMatching("gone.txt");
            kit.SaveChanges();
        }
        if (!pending) return;
        kit.AddMatching("new.txt");
        fs::remove(ws.Host("C:\\SRC\\new.txt"));
        kit.DeleteMatching("gone.txt");
    }
    TAbZipItem* Item(TAbZipKit& kit, const std::string& name) {
        for (int i = 0; i < kit.ItemCount(); ++i)
            if (kit.ItemAt(i)->FileName == name) return kit.ItemAt(i);
        return nullptr;
    }
    std::vector<std::string> Names(TAbZipKit& kit) {
        std::vector<std::string> names;
        for (int i = 0; i < kit.ItemCount(); ++i)
            names.push_back(kit.ItemAt(i)->FileName);
        return names;
    }
};

// Extracting an item saves the pending changes first; an item that the save drops (queued for
// deletion, or queued for adding from a file that cannot be read) is then not extracted, and
// nothing touches it after the save has freed it (the sanitizer builds catch a use after free).
TEST_F(ZipOperations, ItemsTheSaveDropsAreNotExtracted) {
    const std::function<void(TAbZipKit&)> extract[] = {
        [&](TAbZipKit& kit) { kit.ExtractItem(Item(kit, "gone.txt")); },
        [&](TAbZipKit& kit) { kit.ExtractItem(Item(kit, "new.txt")); },
        [&](TAbZipKit& kit) { kit.ExtractMatching("*"); },
    };
    for (size_t i = 0; i < std::size(extract); ++i) {
        fs::remove_all(ws.Host("C:\\OUT"));
        fs::remove(ws.Host("C:\\T.ZIP"));
        TAbZipKit kit;
        Open(kit, true);
        kit.BaseDirectory = "C:\\OUT";
        TFailures failures;
        failures.Attach(kit);
        extract[i](kit);
        EXPECT_EQ(Names(kit), std::vector<std::string>{"keep.txt"}) << i;
        EXPECT_FALSE(ws.Exists("C:\\OUT\\gone.txt")) << i;
        EXPECT_FALSE(ws.Exists("C:\\OUT\\new.txt")) << i;
        EXPECT_EQ(ws.Exists("C:\\OUT\\keep.txt"), i == 2) << i;
        ASSERT_EQ(failures.list.size(), 1u) << i; // only the save's report of the unreadable file
        EXPECT_EQ(failures.list[0].name, "new.txt");
        EXPECT_EQ(failures.list[0].type, ptAdd);
    }
}

// While an operation runs, every command re-entered from one of its events is refused as busy and
// changes nothing; the operation itself completes.
TEST_F(ZipOperations, CommandsReenteredFromEventsAreRefusedAsBusy) {
    struct TCommand {
        const char* name;
        std::function<void(TAbZipKit&)> run;
    };
    const TCommand commands[] = {
        {"save", [](TAbZipKit& kit) { kit.SaveChanges(); }},
        {"add", [](TAbZipKit& kit) { kit.AddMatching("*.txt"); }},
        {"delete", [](TAbZipKit& kit) { kit.DeleteMatching("*"); }},
        {"delete item", [](TAbZipKit& kit) { kit.DeleteItem(kit.ItemAt(0)); }},
        {"rename", [](TAbZipKit& kit) { kit.RenameItem(kit.ItemAt(0), "other.txt"); }},
        {"extract", [](TAbZipKit& kit) { kit.ExtractMatching("*"); }},
        {"extract item", [](TAbZipKit& kit) { kit.ExtractItem(kit.ItemAt(0)); }},
        {"test", [](TAbZipKit& kit) { ItemBytes(*kit.Archive(), kit.ItemAt(0)); }},
        {"close", [](TAbZipKit& kit) { kit.SetFileName(""); }},
    };
    // The running operation (after its preparation), the event the command comes from, and the
    // items it leaves.
    struct TRunning {
        const char* name;
        std::function<void(TAbZipKit&)> prepare, run;
        std::vector<std::string> after;
    };
    const TRunning running[] = {
        {"extracting (confirmation, item progress)",
         [](TAbZipKit& kit) { kit.BaseDirectory = "C:\\OUT"; },
         [](TAbZipKit& kit) { kit.ExtractMatching("*"); },
         {"keep.txt", "gone.txt"}},
        {"saving (archive progress)",
         [](TAbZipKit& kit) { kit.RenameItem(kit.ItemAt(1), "renamed.txt"); },
         [](TAbZipKit& kit) { kit.SaveChanges(); },
         {"keep.txt", "renamed.txt"}},
        {"deleting (confirmation, archive progress)",
         [](TAbZipKit&) {},
         [](TAbZipKit& kit) { kit.DeleteMatching("gone.txt"); },
         {"keep.txt"}},
        {"adding (confirmation)",
         [](TAbZipKit&) {},
         [](TAbZipKit& kit) { kit.AddMatching("new.txt"); },
         {"keep.txt", "gone.txt", "new.txt"}},
    };
    for (const auto& op : running) {
        for (const auto& cmd : commands) {
            SCOPED_TRACE(std::string(op.name) + " / " + cmd.name);
            fs::remove(ws.Host("C:\\T.ZIP"));
            fs::remove_all(ws.Host("C:\\OUT"));
            TAbZipKit kit;
            Open(kit, false);
            op.prepare(kit);
            int refused = 0, tried = 0;
            auto reenter = [&] {
                if (tried++) return;
                try {
                    cmd.run(kit);
                } catch (const EAbArchiveBusy&) {
                    ++refused;
                }
            };
            kit.OnArchiveItemProgress = [&](TAbObject*, TAbArchiveItem*, uint8_t, bool&) { reenter(); };
            kit.OnArchiveProgress = [&](TAbObject*, uint8_t, bool&) { reenter(); };
            kit.OnConfirmProcessItem = [&](TAbObject*, TAbArchiveItem*, TAbProcessType, bool&) { reenter(); };
            op.run(kit);
            EXPECT_EQ(refused, 1);
            ASSERT_NE(kit.Archive(), nullptr);
            kit.OnArchiveItemProgress = nullptr;
            kit.OnArchiveProgress = nullptr;
            kit.OnConfirmProcessItem = nullptr;
            kit.SaveChanges();
            kit.SetFileName("");
            kit.SetFileName("C:\\T.ZIP");
            EXPECT_EQ(Names(kit), op.after);
            for (const std::string& name : op.after)
                EXPECT_EQ(ItemBytes(*kit.Archive(), Item(kit, name)).size(), name == "new.txt" ? 3u : 20000u);
        }
    }
}

// A delete stopped by the user leaves the archive as it was before the call: nothing it had queued
// is carried out by a later save.
TEST_F(ZipOperations, CancelledDeleteLeavesTheArchiveAsItWas) {
    ws.MakeFile("C:\\SRC\\more.txt", "more");
    TAbZipKit kit;
    Open(kit, false);
    kit.AddMatching("more.txt");
    kit.SaveChanges();
    int calls = 0;
    kit.OnArchiveProgress = [&](TAbObject*, uint8_t, bool& abort) { abort = ++calls == 2; };
    EXPECT_THROW(kit.DeleteMatching("*"), EAbUserAbort);
    EXPECT_FALSE(kit.Archive()->IsDirty());
    for (int i = 0; i < kit.ItemCount(); ++i)
        EXPECT_EQ(kit.ItemAt(i)->Action, aaUnchanged) << kit.ItemAt(i)->FileName;
    kit.OnArchiveProgress = nullptr;
    kit.RenameItem(Item(kit, "keep.txt"), "kept.txt");
    kit.SaveChanges();
    kit.SetFileName("");
    kit.SetFileName("C:\\T.ZIP");
    EXPECT_EQ(Names(kit), (std::vector<std::string>{"kept.txt", "gone.txt", "more.txt"}));
}
