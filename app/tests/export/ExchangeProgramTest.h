#pragma once
// The real main frame for the File menu's XML exchange: the exchange's file
// questions answered by the test's Ui, and a folder of the test's own for
// documents, settings and files (another run of these tests may be under way).

#include "ExportTestSupport.h"

#include "../setuptab/MainFrameProgramTest.h"
#include "export/SetupExchangeCommands.h"
#include "files/SetupFileCommands.h"
#include "frame/ProgramServices.h"
#include "zarn/os/Folders.h"
#include "zarn/testing/TestSupport.h"

#include <filesystem>

namespace exporttest {

template <class Ui>
class ExchangeProgramTest : public setuptab_test::MainFrameProgramTest {
protected:
    void SetUp() override
    {
        previousUi_ = vantic::exporting::setSetupExchangeUi(&ui_);
        std::filesystem::create_directories(scratch_ / "documents");
        previousDocuments_ = zarn::documentsOverride();
        zarn::documentsOverride() = zarn::fromUtf8((scratch_ / "documents").string());
        settings_.install((scratch_ / "settings.xml").string());
        frameSize_ = wxSize(1000, 700);
        MainFrameProgramTest::SetUp();
    }
    void TearDown() override
    {
        MainFrameProgramTest::TearDown();
        settings_.uninstall();
        zarn::documentsOverride() = previousDocuments_;
        vantic::exporting::setSetupExchangeUi(previousUi_);
    }

    Ui ui_;
    ExportTestSettings settings_;
    zarn::test::TempDir scratchDir_{"vantic-exchange"};
    const std::filesystem::path scratch_ = scratchDir_.dir();

private:
    vantic::exporting::SetupExchangeUi* previousUi_ = nullptr;
    zarn::String previousDocuments_;
};

// The same with the program's own services and checks, as the program opens
// a setup; the setup left open at the end goes without a question.
template <class Ui>
class ExchangeServicesTest : public ExchangeProgramTest<Ui> {
protected:
    void SetUp() override
    {
        vantic::frame::installProgramServices();
        ExchangeProgramTest<Ui>::SetUp();
    }
    void TearDown() override
    {
        if (this->mainFrame_ != nullptr && this->mainFrame_->setup())
            this->mainFrame_->fileCommands().setFileOptions(vantic::files::DiscardModifiedFiles);
        ExchangeProgramTest<Ui>::TearDown();
    }
};

} // namespace exporttest
