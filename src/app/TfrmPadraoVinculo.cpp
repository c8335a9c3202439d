#include "app/TfrmPadrao.h"

#include "app/TBindSource.h"
#include "app/TListView.h"
#include "data/catalog/DefBancoDados.h"
#include "data/common/ExibirMensagem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <array>

namespace qv {

void TfrmPadrao::VincularCamposEdicao(int DefDBTabela, const QString& infix, TBindSource* bds) {
    const DefBancoDados catalogo(DefDBTabela);
    const QList<QWidget*> componentes = Componentes();
    for (const DefCampo& f : catalogo.ListaCampos()) {
        const QString nome = QString::fromStdString(f.NomeNaClasse);
        QWidget* controle = nullptr;
        for (const char* prefixo : {"edt", "edtGB", "cbx", "cbxGB", "lbl", "chk"}) {
            const QString procurado = QLatin1String(prefixo) + infix + nome;
            for (QWidget* w : componentes) {
                if (w->objectName().compare(procurado, Qt::CaseInsensitive) == 0) {
                    controle = w;
                    break;
                }
            }
            if (controle)
                break;
        }
        if (controle == nullptr)
            continue;
        const std::string s1 = (infix + nome).toStdString();
        auto* cbx = qobject_cast<QComboBox*>(controle);
        const bool aceito = qobject_cast<QLineEdit*>(controle) || (cbx && cbx->isEditable()) ||
                            qobject_cast<QPlainTextEdit*>(controle) || qobject_cast<QCheckBox*>(controle) ||
                            qobject_cast<QLabel*>(controle);
        if (!aceito) {
            TExibirMensagem::Exibir(
                kUnidade, "01 frmPadrao em VincularCamposEdicao tipo de campo não encontrado campo : <S1>",
                {s1});
            continue;
        }
        try {
            cmdPadrao_->VincularDBEdit(nome, controle, bds, QString::fromStdString(f.TipoCampo));
        } catch (const std::exception&) {
            TExibirMensagem::Exibir(
                kUnidade, "00 frmPadrao em VincularCamposEdicao ocorreu erro vinculo campo : <S1>", {s1});
        }
    }
}

void TfrmPadrao::PreencherListView(TListView* lvw, TBindSource* bds) {
    cmdPadrao_->PreencherListView(lvw, bds);
    if (!lvw)
        return;
    // Every item filled passes the screen's rendering hook, as one filled alone does.
    for (int i = 0; i < lvw->Items()->Count(); ++i)
        ItemListagemPreenchido(lvw, lvw->Items()->Item(i), lvw->objectName());
    lvw->Items()->AtualizadosTodos();
    ItemListagemSelecionado(lvw, lvw->Selected(), lvw->objectName());
}

void TfrmPadrao::PreencherListViewItem(TListView* lvw, TBindSource* bds, TListViewItem* AItem) {
    cmdPadrao_->PreencherListViewItem(lvw, bds, AItem);
    if (lvw)
        ItemListagemPreenchido(lvw, AItem, lvw->objectName());
}

void TfrmPadrao::definirGridPadrao(int DefDBTabela, TListView* lvw, TBindSource* bds,
                                   QWidget* pnlGridCabecalho, bool OpcaoVisualizar, bool OpcaoEditar,
                                   bool OpcaoExcluir, bool IsLinkDireto) {
    cmdPadrao_->definirGridPadrao(DefDBTabela, lvw, bds, pnlGridCabecalho, OpcaoVisualizar, OpcaoEditar,
                                  OpcaoExcluir, IsLinkDireto);
}

void TfrmPadrao::definirGridPadraoTGrid(int DefDBTabela, QTableView* lgd, TBindSource* bds) {
    cmdPadrao_->definirGridPadraoTGrid(DefDBTabela, lgd, bds);
}

QString TfrmPadrao::RetornarCampoGrid(const QString& Campo, const QString& NomeLvw) {
    return cmdPadrao_->RetornarCampoGrid(Campo, NomeLvw);
}

void TfrmPadrao::MarcarCheckItem(bool Marcar, TListView* lvw) {
    cmdPadrao_->MarcarCheckItem(Marcar, lvw);
}

bool TfrmPadrao::isCheck(TListView* lvw) {
    return cmdPadrao_->isCheck(lvw);
}

TClassBase& TfrmPadrao::CarregarObjeto(TClassBase& obj, int DefDBTabela, TBindSource* bds) {
    return cmdPadrao_->CarregarObjeto(obj, DefDBTabela, bds);
}

void TfrmPadrao::AtivarDesativarFuncao(bool DefinicaoFuncao) {
    cmdPadrao_->AtivarDesativarFuncao(DefinicaoFuncao);
}

int TfrmPadrao::cbxRetornoItemIndex(QComboBox* cbx, const QString& ValorCampo) {
    return TcmdPadrao::cbxRetornoItemIndex(cbx, ValorCampo);
}

void TfrmPadrao::AtribuirMascaraCep(QLineEdit* edt) {
    TcmdPadrao* c = cmdPadrao_.get();
    c->AtribuirTecla(edt, TcmdPadrao::Evento::KeyUp,
                     [c](QWidget* w, QKeyEvent* k) { return c->edtCepKeyUp(w, k); });
}

void TfrmPadrao::AtribuirMascaraCnpj(QLineEdit* edt) {
    TcmdPadrao* c = cmdPadrao_.get();
    c->AtribuirTecla(edt, TcmdPadrao::Evento::KeyUp,
                     [c](QWidget* w, QKeyEvent* k) { return c->edtCnpjKeyUp(w, k); });
    c->Atribuir(edt, TcmdPadrao::Evento::Exit, [c](QWidget* w) { c->edtCnpjExit(w); });
}

void TfrmPadrao::AtribuirMascaraCpf(QLineEdit* edt) {
    TcmdPadrao* c = cmdPadrao_.get();
    c->AtribuirTecla(edt, TcmdPadrao::Evento::KeyUp,
                     [c](QWidget* w, QKeyEvent* k) { return c->edtCpfKeyUp(w, k); });
    c->Atribuir(edt, TcmdPadrao::Evento::Exit, [c](QWidget* w) { c->edtCpfExit(w); });
}

void TfrmPadrao::AtribuirMascaraTelefone(QLineEdit* edt) {
    TcmdPadrao* c = cmdPadrao_.get();
    c->AtribuirTecla(edt, TcmdPadrao::Evento::KeyUp,
                     [c](QWidget* w, QKeyEvent* k) { return c->edtTelefoneKeyUp(w, k); });
    c->Atribuir(edt, TcmdPadrao::Evento::Exit, [c](QWidget* w) { c->edtTelefoneExit(w); });
}

void TfrmPadrao::AtribuirEmail(QLineEdit* edt) {
    TcmdPadrao* c = cmdPadrao_.get();
    c->AtribuirTecla(edt, TcmdPadrao::Evento::KeyDown,
                     [c](QWidget* w, QKeyEvent* k) { return c->edtEmailKeyDown(w, k); });
    c->Atribuir(edt, TcmdPadrao::Evento::Exit, [c](QWidget* w) { c->edtEmailExit(w); });
}

} // namespace qv
