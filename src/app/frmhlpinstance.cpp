#include "app/frmhlp.h"
#include "app/instancechannel.h"

#include <QLineEdit>
#include <QMessageBox>

#include <cstdio>

// Living with other starts of the program: the box of a second start, names sent to the running
// instance and that instance's side of it.

namespace {

// Long enough for a running instance that is still reading its reference on a busy machine.
constexpr std::chrono::milliseconds AnswerTime{10'000};

void report(const QString &problem)
{
    std::fprintf(stderr, "quimbly: %s\n", qUtf8Printable(problem));
}

} // namespace

void frmHlp::requestArticle(const QString &name)
{
    m_requestedArticle = name;
}

int frmHlp::startAlongsideRunningInstance()
{
    const std::optional<QString> folder = quimbly::privateRuntimeFolder();
    if (m_requestedArticle) {
        // A name given: the running window shows it, and this start has nothing to add.
        const std::optional<QString> problem =
            folder ? quimbly::askRunningInstance(*folder, *m_requestedArticle, AnswerTime)
                   : std::optional(QStringLiteral("нет личной папки времени выполнения"));
        if (!problem) {
            return 0;
        }
        report(QStringLiteral("статья не передана работающему справочнику: ") + *problem);
    }
    QMessageBox::critical(nullptr, QStringLiteral("Два справочника"),
                          QStringLiteral("А зачем вам два справочника, внимательнее смотрите в трее!"));
    if (m_requestedArticle) {
        return 1;
    }
    // Then the running window comes forward, so that a hidden one is always one start away.
    if (folder) {
        if (const auto problem = quimbly::askRunningInstance(*folder, QString(), AnswerTime)) {
            report(QStringLiteral("работающий справочник не вызван: ") + *problem);
        }
    }
    return 0;
}

void frmHlp::listenForLaterStarts()
{
    const std::optional<QString> folder = quimbly::privateRuntimeFolder();
    if (!folder) {
        report(QStringLiteral("нет личной папки времени выполнения: другие запуски не смогут передать статью"));
        return;
    }
    m_instanceServer = new quimbly::InstanceServer(this);
    if (const auto problem = m_instanceServer->listen(*folder)) {
        report(*problem + QStringLiteral(": другие запуски не смогут передать статью"));
        return;
    }
    connect(m_instanceServer, &quimbly::InstanceServer::showRequested, this, &frmHlp::bringUpArticle);
}

void frmHlp::bringUpArticle(const QString &name)
{
    if (!name.isEmpty()) {
        Text1->setText(name);
        ShowArticle(name);
    }
    mnuSpr_Click();
}
