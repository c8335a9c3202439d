/*
 * Filters, masks and checks what is typed into a form's edits, according to the kind of value.
 * Key-down handlers decide whether a character gets in and return true to swallow the key; key-up
 * handlers run the whole text through a mask function; exit handlers test the finished text and,
 * when it fails, empty the bound field and the edit. The way from a widget to its dataset field is
 * the TDefinicaoFuncao found under the widget's object name, so that name has to match a
 * registered definition.
 */
#include "app/TcmdPadrao.h"

#include "app/ChecagemDocumento.h"
#include "app/TBindSource.h"
#include "data/common/ExibirMensagem.h"
#include "data/common/FuncoesApoio.h"
#include "platform/dataset/Dataset.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace qv {
namespace {

constexpr const char* kUnidadeTcmdPadraoMascaras = "ucmdPadrao";

// Keys that delete or move the focus skip the mask; otherwise a separator the user has just erased
// could be put back at once.
bool teclaSemMascara(const QKeyEvent* k) {
    return k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete || k->key() == Qt::Key_Tab ||
           k->key() == Qt::Key_Backtab;
}

// Writes the masked text back and puts the caret behind it.
bool mascarar(QWidget* w, QKeyEvent* k, std::string (*mascara)(std::string_view)) {
    auto* e = qobject_cast<QLineEdit*>(w);
    if (e == nullptr || teclaSemMascara(k))
        return false;
    const QString novo = QString::fromStdString(mascara(e->text().toStdString()));
    // setText drops the selection and the undo history, so it runs only when the mask changed
    // something.
    if (novo != e->text())
        e->setText(novo);
    e->setCursorPosition(static_cast<int>(e->text().size()));
    return false;
}

// The character a key types, when it types a printable one. Keys that type no
// character (arrows, Delete, Enter, function keys) pass every filter.
QChar caractereDigitado(const QKeyEvent* k) {
    const QString t = k->text();
    // Enter, Backspace and Ctrl shortcuts can deliver control codes as text; the range test turns
    // them into a null QChar, which the filters let through.
    if (t.size() != 1 || t.at(0).unicode() < 0x20 || t.at(0).unicode() == 0x7F)
        return QChar();
    return t.at(0);
}

// Cuts the text before the first counted character beyond maximo. With maximo 10 and dots not
// counted, "1.234.567,890" has its tenth counted character at the 9, so the loop breaks at the
// final 0 and "1.234.567,89" remains.
void cortar(QWidget* w, int maximo, bool contarPontos) {
    auto* e = qobject_cast<QLineEdit*>(w);
    if (e == nullptr)
        return;
    const QString t = e->text();
    int contados = 0;
    int fim = 0;
    for (; fim < t.size(); ++fim) {
        if (contarPontos || t.at(fim) != QLatin1Char('.')) {
            if (contados == maximo)
                break;
            ++contados;
        }
    }
    if (fim < t.size())
        e->setText(t.left(fim));
}

} // namespace

bool TcmdPadrao::edtCepKeyUp(QWidget* w, QKeyEvent* k) {
    return mascarar(w, k, &TFuncoesApoio::MascaraCep);
}
bool TcmdPadrao::edtCnpjKeyUp(QWidget* w, QKeyEvent* k) {
    return mascarar(w, k, &TFuncoesApoio::MascaraCnpj);
}
bool TcmdPadrao::edtCpfKeyUp(QWidget* w, QKeyEvent* k) {
    return mascarar(w, k, &TFuncoesApoio::MascaraCpf);
}
bool TcmdPadrao::edtTelefoneKeyUp(QWidget* w, QKeyEvent* k) {
    return mascarar(w, k, &TFuncoesApoio::MascaraTelefone);
}
bool TcmdPadrao::edtCnaeKeyUp(QWidget* w, QKeyEvent* k) {
    return mascarar(w, k, &TFuncoesApoio::MascaraCnae);
}
bool TcmdPadrao::edtEmailKeyDown(QWidget*, QKeyEvent*) {
    return false;
}

// Only the up and down arrows pass, so from the keyboard the value changes by stepping through the
// items, not by typing.
bool TcmdPadrao::cbxBloqueioKeyDown(QWidget*, QKeyEvent* k) {
    return k->key() != Qt::Key_Up && k->key() != Qt::Key_Down;
}

namespace {

// A bad value found on exit: the bound field is emptied while the screen edits.
void limparCampo(TcmdPadrao& cmd, QWidget* w, const char* semDefinicao) {
    TDefinicaoFuncao* d = cmd.RetornarDefinicaoFuncao(w->objectName());
    if (d == nullptr) {
        TExibirMensagem::Exibir(kUnidadeTcmdPadraoMascaras, semDefinicao);
        return;
    }
    Dataset* ds = d->bds ? d->bds->DataSet() : nullptr;
    // An inactive definition or a closed dataset leaves both the field and the edit as they are.
    if (!d->ativo || ds == nullptr || !ds->isActive())
        return;
    if (ds->state() != DatasetState::Edit && ds->state() != DatasetState::Insert)
        ds->edit();
    // The state is read again after edit(), because the field may be written only once the dataset
    // really is in Edit or Insert.
    if (ds->state() == DatasetState::Edit || ds->state() == DatasetState::Insert) {
        ds->fieldByName(d->Campo.toStdString()).setString(std::string());
    }
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->clear();
}

// A widget that is not a QLineEdit is checked as an empty text.
QString textoTcmdPadraoMascaras(QWidget* w) {
    auto* e = qobject_cast<QLineEdit*>(w);
    return e ? e->text() : QString();
}

} // namespace

void TcmdPadrao::edtCnpjExit(QWidget* w) {
    if (!ChecarCnpj(textoTcmdPadraoMascaras(w)))
        limparCampo(*this, w, "em ufrmPadrao edtCnpjExit : erro definicao de TDefinicaoFuncao ");
}

void TcmdPadrao::edtCpfExit(QWidget* w) {
    if (!ChecarCpf(textoTcmdPadraoMascaras(w)))
        limparCampo(*this, w, "em ufrmPadrao edtCpfExit : erro definicao de TDefinicaoFuncao ");
}

void TcmdPadrao::edtEmailExit(QWidget* w) {
    if (!ChecarEmail(textoTcmdPadraoMascaras(w)))
        limparCampo(*this, w, "em ufrmPadrao edtEmailExit : erro definicao de TDefinicaoFuncao ");
}

void TcmdPadrao::edtTelefoneExit(QWidget* w) {
    if (!ChecarTelefone(textoTcmdPadraoMascaras(w))) {
        limparCampo(*this, w, "em ufrmPadrao edtTelefoneExit : erro definicao de TDefinicaoFuncao ");
    }
}

void TcmdPadrao::edtIntegerClick(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->selectAll();
}

// The caret goes back to the end after a change, so digits are appended.
void TcmdPadrao::edtIntegerChange(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setCursorPosition(static_cast<int>(e->text().size()));
}

// Dots count here: "12.345.678" is cut to "12.345.6".
void TcmdPadrao::edtIntegerValidating(QWidget* w) {
    cortar(w, 8, true);
}

bool TcmdPadrao::edtIntegerKeyDown(QWidget*, QKeyEvent* k) {
    const QChar c = caractereDigitado(k);
    if (c.isNull())
        return false;
    // isDigit also accepts the digits of other scripts; the 0x80 limit keeps only 0 to 9.
    return !(c.isDigit() && c.unicode() < 0x80) && c != QLatin1Char('.');
}

void TcmdPadrao::edtCurrencyClick(QWidget* w) {
    edtIntegerClick(w);
}

void TcmdPadrao::edtCurrencyChange(QWidget* w) {
    edtIntegerChange(w);
}

// Ten characters, thousands separators not counted: a masked amount such as
// 1.234.567,89 keeps its cents.
void TcmdPadrao::edtCurrencyValidating(QWidget* w) {
    cortar(w, 10, false);
}

bool TcmdPadrao::edtCurrencyKeyDown(QWidget* w, QKeyEvent* k) {
    const QChar c = caractereDigitado(k);
    if (c.isNull())
        return false;
    auto* e = qobject_cast<QLineEdit*>(w);
    const QString t = e ? e->text() : QString();
    if (c == QLatin1Char(','))
        return t.contains(QLatin1Char(','));
    if (c == QLatin1Char('.')) {
        if (t.contains(QLatin1Char('.')))
            return true;
        // A "." typed before any "," is the decimal key: it is read as the
        // decimal comma, never as a thousands separator.
        if (e != nullptr && !t.contains(QLatin1Char(','))) {
            // With "12" in the edit, typing "." leaves "12,": insert replaces any selection, and
            // returning true keeps the dot itself from being typed as well.
            e->insert(QStringLiteral(","));
            return true;
        }
        // A first dot in a text that already has its comma is let through as a separator.
        return false;
    }
    return !(c.isDigit() && c.unicode() < 0x80);
}

void TcmdPadrao::edtCurrencyExit(QWidget* w) {
    auto* e = qobject_cast<QLineEdit*>(w);
    if (e == nullptr)
        return;
    try {
        const QString novo = QString::fromStdString(TFuncoesApoio::MascaraCurrency(e->text().toStdString()));
        if (novo != e->text())
            e->setText(novo);
    } catch (const std::exception&) {
        // Not a number yet: the edit keeps its text.
    }
}

} // namespace qv
