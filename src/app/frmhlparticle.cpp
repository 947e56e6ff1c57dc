#include "app/announcer.h"
#include "app/articleline.h"
#include "app/articleview.h"
#include "app/frmhlp.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>

// Article view: looking an element up and showing its article.

void frmHlp::ShowArticle(const QString &name)
{
    const quimbly::ArticleLookup lookup = quimbly::lookUpArticle(name, listItems(), m_tagsFile, &m_recordIndex);
    if (const auto *error = std::get_if<quimbly::FileError>(&lookup)) {
        // The file may have gone since start-up; the article shown so far stays, and so does the program.
        showCriticalError(error->message());
        return;
    }
    const auto *fields = std::get_if<quimbly::ArticleFields>(&lookup);
    if (!fields) {
        return;
    }
    // The text goes in at once; a box that ends hidden is hidden first, so it is never laid out.
    if (!fields->textVisible) {
        Text2->setVisible(false);
    }
    Text2->setPlainText(fields->text);
    Label1->setLine(fields->element);
    Label2->setLine(fields->attributes);
    if (fields->textVisible) {
        Text2->setVisible(true);
    }
    // The screen shows an empty view for a name that matched nothing; a screen reader says so.
    m_announcer->announce(fields->element.isEmpty() ? QStringLiteral("не найдено") : fields->element);
}

void frmHlp::List1_Click()
{
    if (m_keepingSelection) {
        return;
    }
    // The empty separator item stands for no element.
    const QModelIndexList selected = List1->selectionModel()->selectedRows();
    const QString item = selected.isEmpty() ? QString() : selected.constFirst().data().toString();
    if (item.isEmpty()) {
        return;
    }
    ShowArticle(item);
    Text1->setText(item);
}

void frmHlp::Command2_Click()
{
    ShowArticle(Text1->text());
}
