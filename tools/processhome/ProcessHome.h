#pragma once
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace bvtest {

// The home of a whole test or benchmark process: HOME and the XDG base and runtime folders point
// into a fresh temporary folder (removed with the object), so that neither the process nor the
// programs it starts, which inherit it, write into the user's own home (~/BrevantoVMS, ~/.config)
// or leave runtime folders in /tmp. The mains of the test executables make one before anything
// reads them; every benchmark makes one before its main. A process started by one of them keeps
// the home it was given (BV_TEST_PROCESS_HOME is set then). TempHome and the tests that set HOME
// themselves work below it.
class ProcessHome
{
public:
    ProcessHome();
    ~ProcessHome();
    ProcessHome(const ProcessHome &) = delete;
    ProcessHome &operator=(const ProcessHome &) = delete;
    // The folder made here; empty when the home was inherited.
    QString path() const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

}  // namespace bvtest
