// Linked into every GoogleTest program of the Qt side: each test starts with
// a settings folder of its own, empty, below the one the program was started
// with (XDG_CONFIG_HOME, which CTest gives each test suite; a temporary folder
// when it is not set). Per-user settings (QSettings in its user scope, and
// whatever reads XDG_CONFIG_HOME, child processes included) then never carry
// keys from one test to the next, although a whole suite runs in one process.

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class FreshSettingsPerTest : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart(const ::testing::TestInfo &test) override
    {
        if (m_base.isEmpty()) {
            m_base = qEnvironmentVariable("XDG_CONFIG_HOME");
            if (m_base.isEmpty()) {
                m_temporary = std::make_unique<QTemporaryDir>();
                m_base = m_temporary->path();
            }
        }
        const QByteArray name = QByteArray(test.test_suite_name()) + '.' + test.name();
        const QString folder =
            m_base + QLatin1Char('/')
            + QString::fromLatin1(QCryptographicHash::hash(name, QCryptographicHash::Md5).toHex());
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    }

private:
    QString m_base;
    std::unique_ptr<QTemporaryDir> m_temporary;
};

const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSettingsPerTest);
    return true;
}();

} // namespace
