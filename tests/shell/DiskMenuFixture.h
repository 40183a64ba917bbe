// The fixture of the Disk menu's tests: the real main window with one file window on C:\WORK (the
// test makes the files first), and choosing a Disk menu entry as a user does.
#pragma once

#include "ListRows.h"
#include "Main.h"
#include "Workspace.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <gtest/gtest.h>

#include <memory>

class DiskMenuTest : public ::testing::Test {
protected:
    void OpenWork() {
        form = std::make_unique<TMainForm>();
        form->show();
        QApplication::setActiveWindow(form.get());
        w = form->OpenFileWindow({.Directory = "C:\\WORK"});
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override {
        form.reset();
        FileWindowHost() = TFileWindowHost{};
    }
    // The menu drops down (its rule runs), then the entry named `objectName` is triggered.
    void ChooseDiskEntry(const char* objectName) {
        emit form->DiskMenu->aboutToShow();
        QAction* a = form->DiskMenu->findChild<QAction*>(QLatin1String(objectName));
        ASSERT_NE(a, nullptr) << objectName;
        ASSERT_TRUE(a->isVisible());
        a->trigger();
    }

    TWorkspace ws;
    std::unique_ptr<TMainForm> form;
    TChildForm* w = nullptr;
};
