/*
 * Checks the bundled reference as the program will read it. initTestCase builds shared state that
 * every other slot only inspects: the packed bytes, every decoded line, the lines shown as article
 * text, and one Article per record line with counts gathered while its lines were scanned. The
 * checks cover the built file matching this packing, termination, unique upper-case names, alias
 * order, line widths, whole attribute lists, long lists kept complete, and the presence of a fixed
 * set of element names.
 */
#include "data/decrypt.h"
#include "data/record.h"
#include "data/tagsfile.h"
#include "packer.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTest>

using namespace quimbly;

namespace {

// Summary of one record. Only the first three fields are given when it is created; the counts and
// the flag grow as its lines are scanned.
struct Article
{
    QString name;
    int line = 0; // 1-based line of the record in tags.dat
    // Text after '&&' as aliasTarget returns it, or nothing for an ordinary record.
    std::optional<QString> alias;
    // Count of '##:' lines, so that a second one can be caught in articlesHaveAttributesAndText.
    int attributeLines = 0;
    QString attributes = {}; // the attributes line without its "##:" mark
    // Non-blank text lines only; blank ones still go into m_textLines.
    int textLines = 0;
    bool terminated = false;
};

} // namespace

// The bundled reference as the program reads it: packed from the source and read back through the
// program's own scanner and unscrambling.
class TestReference : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void builtFileIsThePackedSource();
    void everyRecordIsTerminated();
    void namesAreUniqueAndUpperCase();
    void aliasTargetsStandBelow();
    void articlesHaveAttributesAndText();
    void linesFitTheTextBox();
    void attributesLinesAreWhole();
    void listsEveryAttribute_data();
    void listsEveryAttribute();
    void coversTheElements_data();
    void coversTheElements();

private:
    // The exact packed bytes, compared byte for byte with the file the build produced.
    QByteArray m_packed;
    // Every decoded line in file order, whether inside an article or not.
    QStringList m_lines;
    QStringList m_textLines; // the lines of articles that the text box shows as they stand
    QList<Article> m_articles;
};

void TestReference::initTestCase()
{
    // QUIMBLY_REFERENCE_SOURCE is a macro holding the path of the source text.
    QFile source(QStringLiteral(QUIMBLY_REFERENCE_SOURCE));
    QVERIFY2(source.open(QIODevice::ReadOnly), qPrintable(source.fileName()));
    const pack::PackResult result = pack::packSource(QString::fromUtf8(source.readAll()));
    // Every problem is printed with its source line before the check fails, so one failing run
    // lists all of them.
    for (const pack::Problem &problem : result.problems) {
        qWarning("reference.txt:%d: %s", problem.line, qUtf8Printable(problem.message));
    }
    QVERIFY(result.problems.isEmpty());
    m_packed = result.stored;

    // The temporary folder lasts until this function returns, which is enough because the scan
    // completes before then.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tags.dat"));
    QFile packed(path);
    QVERIFY(packed.open(QIODevice::WriteOnly) && packed.write(m_packed) == m_packed.size());
    packed.close();

    // open is the article being filled, or nullptr before the first record. It is taken again
    // right after each append, because appending to a QList can move its elements.
    Article *open = nullptr;
    QVERIFY(!TagsFile(path).scan([&](QByteArrayView stored) {
        const QString line = decryptLine(stored);
        m_lines.append(line);
        // Outside an article only a record line matters; anything else is kept in m_lines but
        // belongs to no article.
        if (open == nullptr || open->terminated) {
            if (isStoredRecordLine(stored)) {
                // m_lines.size(), taken after the append, is the 1-based number of this line.
                m_articles.append({elementName(line), int(m_lines.size()), aliasTarget(line)});
                open = &m_articles.last();
            }
        } else if (isTerminatorLine(line)) {
            open->terminated = true;
        } else if (isStoredRecordLine(stored)) {
            m_articles.append({elementName(line), int(m_lines.size()), aliasTarget(line)});
            open = &m_articles.last(); // the previous one stays unterminated
        } else if (isAttributesLine(line)) {
            ++open->attributeLines;
            // mid(3) drops the three-character '##:' mark; with several such lines only the last
            // one is kept.
            open->attributes = line.mid(3);
        } else {
            m_textLines.append(line);
            if (!line.trimmed().isEmpty()) {
                ++open->textLines;
            }
        }
        return ScanStep::Continue;
    }));
    // With no articles at all, every per-article check below would pass without testing anything.
    QVERIFY(!m_articles.isEmpty());
}

void TestReference::builtFileIsThePackedSource()
{
    // QUIMBLY_TAGS_DAT is a macro holding the path of the built tags.dat.
    QFile built(QStringLiteral(QUIMBLY_TAGS_DAT));
    QVERIFY2(built.open(QIODevice::ReadOnly), qPrintable(built.fileName()));
    QCOMPARE(built.readAll(), m_packed);
}

void TestReference::everyRecordIsTerminated()
{
    for (const Article &article : std::as_const(m_articles)) {
        // An article left open, whether by a following record line or by the end of the file, is
        // named here.
        QVERIFY2(article.terminated, qPrintable(article.name));
    }
}

void TestReference::namesAreUniqueAndUpperCase()
{
    QHash<QString, int> seen;
    for (const Article &article : std::as_const(m_articles)) {
        QVERIFY2(!article.name.isEmpty(), qPrintable(QString::number(article.line)));
        // A name has to be upper case already, and the hash catches a second article with the same
        // name.
        QCOMPARE(article.name, article.name.toUpper());
        QVERIFY2(!seen.contains(article.name), qPrintable(article.name));
        seen.insert(article.name, article.line);
    }
}

void TestReference::aliasTargetsStandBelow()
{
    QHash<QString, int> lineOf;
    for (const Article &article : std::as_const(m_articles)) {
        lineOf.insert(article.name, article.line);
    }
    for (const Article &article : std::as_const(m_articles)) {
        if (article.alias) {
            // lineOf.value gives 0 for a target that has no article, and since lines start at 1 a
            // missing target fails the same check as a target above its alias.
            QVERIFY2(lineOf.value(*article.alias) > article.line, qPrintable(article.name));
        }
    }
}

void TestReference::articlesHaveAttributesAndText()
{
    for (const Article &article : std::as_const(m_articles)) {
        if (!article.alias) {
            // Alias records are exempt; every other article needs exactly one attributes line and
            // at least one non-blank text line.
            QVERIFY2(article.attributeLines == 1, qPrintable(article.name));
            QVERIFY2(article.textLines > 0, qPrintable(article.name));
        }
    }
}

// The article box wraps what does not fit its width, and about 64 characters of the field font fit
// on a line, so longer text lines would break raggedly. A record line heads the list and the caption
// and has to stay short; the attributes line may be as long as the element needs, since its field
// shows what fits and its tooltip the whole line.
void TestReference::linesFitTheTextBox()
{
    QVERIFY(!m_textLines.isEmpty());
    for (const QString &line : std::as_const(m_textLines)) {
        QVERIFY2(line.size() <= 64, qPrintable(line));
    }
    for (const QString &line : std::as_const(m_lines)) {
        // Every other line is held to 90 characters, record and terminator lines included; only
        // attributes lines have no limit.
        QVERIFY2(isAttributesLine(line) || line.size() <= 90, qPrintable(line));
    }
}

// An attributes line cut to fit a width used to end in an ellipsis and silently lose the rest.
void TestReference::attributesLinesAreWhole()
{
    for (const Article &article : std::as_const(m_articles)) {
        if (article.alias) {
            continue;
        }
        // Trimming first means trailing spaces cannot hide a dangling comma, semicolon or colon.
        const QString text = article.attributes.trimmed();
        QVERIFY2(!text.isEmpty(), qPrintable(article.name));
        // Both three dots and the single ellipsis character count as a cut.
        QVERIFY2(!text.contains(QStringLiteral("...")) && !text.contains(u'\u2026'), qPrintable(article.name));
        QVERIFY2(!text.endsWith(u',') && !text.endsWith(u';') && !text.endsWith(u':'), qPrintable(article.name));
    }
}

void TestReference::listsEveryAttribute_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("obsolete");
    // Elements with long lists, where a dropped attribute is easy to miss.
    QTest::newRow("INPUT") << "INPUT"
                           << "TYPE NAME VALUE REQUIRED DISABLED READONLY CHECKED PLACEHOLDER AUTOCOMPLETE DIRNAME "
                              "LIST FORM MIN MAX STEP MINLENGTH MAXLENGTH PATTERN SIZE MULTIPLE ACCEPT CAPTURE SRC "
                              "ALT WIDTH HEIGHT ALPHA COLORSPACE POPOVERTARGET POPOVERTARGETACTION FORMACTION "
                              "FORMMETHOD FORMENCTYPE FORMTARGET FORMNOVALIDATE"
                           << "ALIGN USEMAP";
    QTest::newRow("BUTTON") << "BUTTON"
                            << "TYPE NAME VALUE DISABLED FORM COMMAND COMMANDFOR POPOVERTARGET POPOVERTARGETACTION "
                               "FORMACTION FORMMETHOD FORMENCTYPE FORMTARGET FORMNOVALIDATE"
                            << "";
    QTest::newRow("A") << "A"
                       << "HREF TARGET DOWNLOAD PING REL HREFLANG TYPE REFERRERPOLICY"
                       << "NAME CHARSET COORDS SHAPE REV METHODS URN";
    QTest::newRow("IMG") << "IMG"
                         << "SRC ALT SRCSET SIZES WIDTH HEIGHT LOADING DECODING FETCHPRIORITY CROSSORIGIN "
                            "REFERRERPOLICY USEMAP ISMAP"
                         << "ALIGN BORDER HSPACE VSPACE LONGDESC NAME";
    QTest::newRow("IFRAME") << "IFRAME"
                            << "SRC SRCDOC NAME SANDBOX ALLOW ALLOWFULLSCREEN WIDTH HEIGHT LOADING REFERRERPOLICY"
                            << "FRAMEBORDER SCROLLING MARGINWIDTH MARGINHEIGHT LONGDESC";
    QTest::newRow("LINK") << "LINK"
                          << "REL HREF AS TYPE MEDIA SIZES IMAGESRCSET IMAGESIZES CROSSORIGIN INTEGRITY "
                             "REFERRERPOLICY FETCHPRIORITY BLOCKING HREFLANG COLOR DISABLED"
                          << "CHARSET REV TARGET";
    QTest::newRow("SCRIPT") << "SCRIPT"
                            << "SRC TYPE ASYNC DEFER NOMODULE CROSSORIGIN INTEGRITY REFERRERPOLICY FETCHPRIORITY "
                               "BLOCKING"
                            << "LANGUAGE CHARSET EVENT FOR";
    QTest::newRow("TEXTAREA") << "TEXTAREA"
                              << "NAME ROWS COLS WRAP PLACEHOLDER REQUIRED READONLY DISABLED MINLENGTH MAXLENGTH "
                                 "AUTOCOMPLETE DIRNAME FORM"
                              << "";
    QTest::newRow("TEMPLATE") << "TEMPLATE"
                              << "SHADOWROOTMODE SHADOWROOTDELEGATESFOCUS SHADOWROOTCLONABLE SHADOWROOTSERIALIZABLE "
                                 "SHADOWROOTCUSTOMELEMENTREGISTRY"
                              << "";
    QTest::newRow("GLOBAL") << "GLOBAL"
                            << "ID CLASS STYLE TITLE LANG DIR HIDDEN TABINDEX ACCESSKEY AUTOFOCUS INERT POPOVER "
                               "CONTENTEDITABLE DRAGGABLE SPELLCHECK TRANSLATE AUTOCAPITALIZE AUTOCORRECT "
                               "ENTERKEYHINT INPUTMODE WRITINGSUGGESTIONS NONCE IS SLOT PART EXPORTPARTS ITEMSCOPE "
                               "ITEMTYPE ITEMPROP ITEMID ITEMREF"
                            << "";
}

// Every attribute of the row stands in the element's line as a whole name, the current ones before
// the obsolete mark and the obsolete ones after it.
void TestReference::listsEveryAttribute()
{
    QFETCH(QString, element);
    QFETCH(QString, current);
    QFETCH(QString, obsolete);
    const auto article =
        std::find_if(m_articles.cbegin(), m_articles.cend(), [&](const Article &a) { return a.name == element; });
    QVERIFY2(article != m_articles.cend(), qPrintable(element));
    const QString mark = QStringLiteral("устар.:");
    // Everything before the mark is current and everything after it obsolete. Without the mark the
    // whole line counts as current and the obsolete part is empty, so any expected obsolete
    // attribute fails.
    const qsizetype split = article->attributes.indexOf(mark);
    const QString currentPart = split < 0 ? article->attributes : article->attributes.left(split);
    const QString obsoletePart = split < 0 ? QString() : article->attributes.mid(split + mark.size());
    auto names = [](const QString &part) {
        QStringList found;
        // A name is an upper-case letter followed by upper-case letters, digits, '*' or '-', so
        // lower-case and Cyrillic words in the line are skipped.
        static const QRegularExpression name(QStringLiteral("[A-Z][A-Z0-9*-]*"));
        for (auto it = name.globalMatch(part); it.hasNext();) {
            found.append(it.next().captured());
        }
        return found;
    };
    const QStringList inCurrent = names(currentPart);
    const QStringList inObsolete = names(obsoletePart);
    for (const QString &attribute : current.split(u' ', Qt::SkipEmptyParts)) {
        // contains on a QStringList compares whole names, so POPOVERTARGET is found only as its
        // own token, never as the front of POPOVERTARGETACTION.
        QVERIFY2(inCurrent.contains(attribute), qPrintable(element + u' ' + attribute));
    }
    for (const QString &attribute : obsolete.split(u' ', Qt::SkipEmptyParts)) {
        QVERIFY2(inObsolete.contains(attribute), qPrintable(element + u' ' + attribute));
    }
}

void TestReference::coversTheElements_data()
{
    QTest::addColumn<QString>("name");
    // Every element of the current standard, the roots of SVG and MathML, the obsolete ones authors
    // still meet, the doctype, the comment and the article on global attributes.
    const QStringList names =
        QStringLiteral(
            "HTML HEAD TITLE BASE LINK META STYLE BODY ARTICLE SECTION NAV ASIDE H1 H2 H3 H4 H5 H6 HGROUP "
            "HEADER FOOTER ADDRESS P HR PRE BLOCKQUOTE OL UL MENU LI DL DT DD FIGURE FIGCAPTION MAIN SEARCH "
            "DIV A EM STRONG SMALL S CITE Q DFN ABBR RUBY RT RP DATA TIME CODE VAR SAMP KBD SUB SUP I B U "
            "MARK BDI BDO SPAN BR WBR INS DEL PICTURE SOURCE IMG IFRAME EMBED OBJECT VIDEO AUDIO TRACK MAP "
            "AREA TABLE CAPTION COLGROUP COL TBODY THEAD TFOOT TR TD TH FORM LABEL INPUT BUTTON SELECT DATALIST "
            "OPTGROUP OPTION TEXTAREA OUTPUT PROGRESS METER FIELDSET LEGEND SELECTEDCONTENT DETAILS SUMMARY "
            "DIALOG SCRIPT NOSCRIPT TEMPLATE SLOT CANVAS SVG MATH FONT CENTER FRAME FRAMESET NOFRAMES MARQUEE "
            "TT BIG STRIKE ACRONYM APPLET BASEFONT DIR !DOCTYPE !-- GLOBAL")
            .split(u' ');
    for (const QString &name : names) {
        // The name itself becomes the row tag, so a failure names the missing element.
        QTest::newRow(qPrintable(name)) << name;
    }
}

void TestReference::coversTheElements()
{
    QFETCH(QString, name);
    // Alias records count too, so an element covered only by an alias is found.
    const bool found = std::any_of(m_articles.cbegin(), m_articles.cend(),
                                   [&](const Article &article) { return article.name == name; });
    QVERIFY2(found, qPrintable(name));
}

QTEST_APPLESS_MAIN(TestReference)
#include "tst_reference.moc"
