#include "app/TcmdPadrao.h"

#include "app/ServicosTela.h"
#include "app/TBindSource.h"
#include "app/TListView.h"
#include "app/TListaVinculada.h"
#include "data/base/TDmBase.h"
#include "data/catalog/DefBancoDados.h"
#include "data/catalog/ListGeometry.h"
#include "data/common/ExibirMensagem.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPointer>
#include <QTableView>

#include <algorithm>

namespace qv {
namespace {

constexpr const char* kUnidadeTcmdPadraoListas = "ucmdPadrao";

bool temRegistroAtual(Dataset* ds) {
    return ds != nullptr && ds->isActive() && ds->currentIndex() >= 0;
}

// A search combo as the data module fills it; a combo closed before the
// options arrive is left alone.
class ListaOpcoesCombo final : public ListaOpcoes {
public:
    explicit ListaOpcoesCombo(QComboBox* cbx) : cbx_(cbx) {}
    void Preencher(const std::vector<std::string>& itens) override {
        if (!cbx_)
            return;
        cbx_->clear();
        for (const std::string& i : itens)
            cbx_->addItem(QString::fromStdString(i));
        if (cbx_->count() > 0) {
            // A search bar's default option ("padraoFiltro") is chosen once the
            // options are there; otherwise the first.
            const QString padrao = cbx_->property("padraoFiltro").toString();
            const int escolhido = padrao.isEmpty() ? 0 : std::max(0, cbx_->findText(padrao));
            cbx_->setCurrentIndex(escolhido);
            if (cbx_->isEditable())
                cbx_->setEditText(cbx_->itemText(escolhido));
        }
    }

private:
    QPointer<QComboBox> cbx_;
};

bool ehListagem(const TListView* lvw) {
    return lvw->objectName().left(11) == QLatin1String("lvwListagem");
}

void marcarItem(TListView* lvw, TListViewItem* item, bool marcar) {
    item->CheckTag = marcar ? QStringLiteral("S") : QStringLiteral("N");
    lvw->Items()->Atualizado(item);
}

// A direct list draws its marks from the items, but what the screen sums and
// sends is read from the rows: the row of the item's key takes the mark too.
void marcarLinha(Dataset* ds, std::int64_t referencia, bool marcar) {
    if (ds == nullptr || !ds->isActive() || ds->fieldIndex("checkItem") < 0)
        return;
    auto ref = ds->findField("referencia");
    if (!ref)
        return;
    ds->checkBrowseMode();
    if (ds->currentIndex() < 0 || ref->asInteger() != referencia) {
        bool achou = false;
        for (ds->first(); !ds->eof(); ds->next())
            if (ref->asInteger() == referencia) {
                achou = true;
                break;
            }
        if (!achou)
            return;
    }
    ds->edit();
    ds->fieldByName("checkItem").setBoolean(marcar);
    ds->post();
}

} // namespace

void TcmdPadrao::definirGridPadrao(int DefDBTabela, TListView* lvw, TBindSource* bds,
                                   QWidget* pnlGridCabecalho, bool OpcaoVisualizar, bool OpcaoEditar,
                                   bool OpcaoExcluir, bool IsLinkDireto) {
    if (lvw == nullptr)
        return;
    if (pnlGridCabecalho != nullptr) {
        for (QLabel* l : pnlGridCabecalho->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            l->hide();
    }
    FListView = lvw;
    if (bds != nullptr)
        AdicionarLinkDataSet(lvw->objectName(), bds->DataSet());
    if (FForcarSoConsulta) {
        OpcaoVisualizar = false;
        OpcaoEditar = false;
        OpcaoExcluir = false;
    }
    const DefBancoDados catalogo(DefDBTabela, FJanela.toStdString());
    if (catalogo.ListaCampos().empty()) {
        TExibirMensagem::Exibir(kUnidadeTcmdPadraoListas, "Em definirGridPadrao tabela sem definição de campos. <S1>",
                                {"DefTabela=" + std::to_string(DefDBTabela)});
        return;
    }
    lvw->ocultarObjetos();
    // A column without a header of its own is titled by its name in words,
    // and a column is at least as wide as its title, so the title is never cut.
    std::vector<DefCampo> campos = catalogo.ListaCampos();
    // One width unit per character of the title (the list's own measure, so
    // the columns do not depend on the fonts installed).
    for (DefCampo& f : campos) {
        if (f.Cabecalho == f.NomeCampo)
            f.Cabecalho = LegendaCampo(f.NomeCampo);
        const int titulo = static_cast<int>(text::length(f.Cabecalho));
        if (f.ApresentaGrid && titulo * kListPixelsPerUnit > listColumnWidthPixels(f))
            f.TamanhoApresenta = std::min(kListMaxUnits, titulo);
    }
    const LayoutLista layout = calcularLayoutLista(
        campos, catalogo.Linhas(),
        [&] {
            std::vector<std::string> nomes;
            for (const QString& n : lvw->objetosAparencia())
                nomes.push_back(n.toStdString());
            return nomes;
        }(),
        lvw->width(), pnlGridCabecalho != nullptr);
    if (layout.TemColunaCheck && ehListagem(lvw))
        IsCheckItem = true;
    for (const ColunaConectada& c : layout.Colunas) {
        const QString objeto = QString::fromStdString(c.ObjetoTexto);
        const QString campo = QString::fromStdString(c.Campo);
        if (IsLinkDireto) {
            AdicionarLinkDireto(
                TLinkDireto{campo, objeto, lvw->objectName(), QString::fromStdString(c.TipoCampo)});
        }
        AdicionarCampoGrid(objeto, campo, lvw->objectName());
    }
    lvw->setImagensCheck(BmpSim(), BmpNao());
    lvw->aplicarLayout(layout);

    if (pnlGridCabecalho != nullptr) {
        if (layout.AlturaMinimaCabecalho > pnlGridCabecalho->height()) {
            pnlGridCabecalho->setMinimumHeight(layout.AlturaMinimaCabecalho);
            pnlGridCabecalho->resize(pnlGridCabecalho->width(), layout.AlturaMinimaCabecalho);
        }
        for (const RotuloCabecalho& r : layout.Cabecalho) {
            QWidget* w = nullptr;
            if (r.CaixaSelecao) {
                auto* chk = new QCheckBox(QString::fromStdString(r.Texto), pnlGridCabecalho);
                chk->setObjectName(QStringLiteral("chkSelecao"));
                QObject::connect(chk, &QCheckBox::clicked, chk, [this, chk](bool) { chkSelecaoClick(chk); });
                w = chk;
            } else {
                w = new QLabel(QString::fromStdString(r.Texto), pnlGridCabecalho);
            }
            w->move(r.X, r.Y);
            w->adjustSize();
            // A title wider than its column would run into the next one.
            auto* rotulo = qobject_cast<QLabel*>(w);
            if (rotulo && r.Largura > 0 && w->width() > r.Largura) {
                rotulo->setToolTip(rotulo->text());
                rotulo->setText(rotulo->fontMetrics().elidedText(rotulo->text(), Qt::ElideRight, r.Largura));
                rotulo->setFixedWidth(r.Largura);
            }
            w->show();
        }
        if (layout.LarguraLista > pnlGridCabecalho->minimumWidth())
            pnlGridCabecalho->setMinimumWidth(layout.LarguraLista);
    }
    if (layout.Excedido) {
        TExibirMensagem::Exibir(
            kUnidadeTcmdPadraoListas, "Em definirGridPadrao excedido quantidade campos da ListView a ser apresentada. <S1>",
            {"DefTabela=" + std::to_string(DefDBTabela)});
    }

    QObject::disconnect(selecaoLista_[lvw]);
    QObject::disconnect(cursorLista_[lvw]);
    if (bds != nullptr && !IsLinkDireto) {
        QObject* dono = bdlPadrao ? bdlPadrao.data() : lvw;
        lvw->setModeloVinculado(new TListaVinculada(bds, layout.Colunas, dono));
        // The selection follows the current record and the other way round.
        selecaoLista_[lvw] =
            QObject::connect(lvw->selectionModel(), &QItemSelectionModel::currentChanged, lvw,
                             [bds](const QModelIndex& atual, const QModelIndex&) {
                                 Dataset* ds = bds->DataSet();
                                 if (ds && atual.isValid() && ds->currentIndex() != atual.row())
                                     ds->moveTo(atual.row());
                             });
        cursorLista_[lvw] = QObject::connect(bds, &TBindSource::alterado, lvw, [bds, lvw](int mudanca, int) {
            Dataset* ds = bds->DataSet();
            if (ds && mudanca != static_cast<int>(DatasetChange::FieldChanged) &&
                lvw->itemIndex() != ds->currentIndex())
                lvw->setItemIndex(ds->currentIndex());
        });
        lvw->setItemIndex(bds->DataSet() ? bds->DataSet()->currentIndex() : -1);
    }

    QObject::disconnect(cliqueLista_[lvw]);
    if (IsCheckItem) {
        cliqueLista_[lvw] = QObject::connect(lvw, &TListView::itemClickEx, lvw,
                                             [this, lvw](int i, QPoint p) { lvwItemClickEx(lvw, i, p); });
    }
    QObject::disconnect(mouseLista_[lvw]);
    if (OpcaoVisualizar || OpcaoEditar || OpcaoExcluir) {
        mouseLista_[lvw] = QObject::connect(lvw, &TListView::mouseDown, lvw,
                                            [this, lvw](Qt::MouseButton, QPoint) { lvwMouseDown(lvw); });
    }
}

void TcmdPadrao::definirGridPadraoTGrid(int DefDBTabela, QTableView* lgd, TBindSource* bds) {
    const DefBancoDados catalogo(DefDBTabela, FJanela.toStdString());
    if (catalogo.ListaCampos().empty()) {
        TExibirMensagem::Exibir(kUnidadeTcmdPadraoListas, "Em definirGridPadrao tabela sem definição de campos. <S1>",
                                {"DefTabela=" + std::to_string(DefDBTabela)});
        return;
    }
    if (bds == nullptr || lgd == nullptr)
        return;
    std::vector<TGradeVinculada::Coluna> colunas;
    std::vector<int> larguras;
    for (const DefCampo& f : catalogo.ListaCampos()) {
        if (!f.ApresentaGrid || f.TipoCampo == "ImagemAuxiliar" || f.TipoCampo == "CheckItem")
            continue;
        colunas.push_back({QString::fromStdString(f.Cabecalho == f.NomeCampo ? LegendaCampo(f.NomeCampo) : f.Cabecalho),
                           f.nomeDataset(), f.TipoCampo});
        larguras.push_back(f.TamanhoCampo * 8);
    }
    QObject* dono = bdlPadrao ? bdlPadrao.data() : lgd;
    lgd->setModel(new TGradeVinculada(bds, std::move(colunas), dono));
    for (std::size_t i = 0; i < larguras.size(); ++i)
        lgd->setColumnWidth(static_cast<int>(i), larguras[i]);
}

void TcmdPadrao::PreencherListView(TListView* lvw, TBindSource* bds) {
    Dataset* ds = bds ? bds->DataSet() : nullptr;
    if (lvw == nullptr || ds == nullptr || !ds->isActive())
        return;
    lvw->BeginUpdate();
    lvw->Items()->Clear();
    ds->first();
    while (!ds->eof()) {
        PreencherListViewItem(lvw, bds, lvw->Items()->Add());
        ds->next();
    }
    lvw->setItemIndex(0);
    lvw->EndUpdate();
}

void TcmdPadrao::PreencherListViewItem(TListView* lvw, TBindSource* bds, TListViewItem* AItem) {
    Dataset* ds = bds ? bds->DataSet() : nullptr;
    if (lvw == nullptr || AItem == nullptr || ds == nullptr || !ds->isActive())
        return;
    if (auto ref = ds->findField("referencia"))
        AItem->Tag = ref->asInteger();
    for (const TLinkDireto& l : ListaLinkDireto_) {
        if (l.NomeLvw != lvw->objectName())
            continue;
        auto f = ds->findField(l.CampoTabela.toStdString());
        AItem->Textos.insert(l.CampoListView,
                             f ? textoCelulaLista(l.TipoCampo.toStdString(), *f) : QString());
    }
    lvwUpdateObjects(lvw, AItem);
    lvw->Items()->Atualizado(AItem);
}

void TcmdPadrao::lvwUpdateObjects(TListView* Sender, TListViewItem* AItem) {
    if (Sender == nullptr || !IsCheckItem || !ehListagem(Sender))
        return;
    if (IsTabelaLocal && IsTabelaLocal()) {
        TExibirMensagem::Exibir(kUnidadeTcmdPadraoListas,
                                "em ufrmPadrao lvwUpdateObjects : CheckItem não funciona com tabela local.");
        return;
    }
    // Direct link: the mark lives in the item; a bound list draws the field "checkItem".
    if (AItem != nullptr && AItem->CheckTag != QLatin1String("S"))
        AItem->CheckTag = QStringLiteral("N");
}

namespace {

Dataset* datasetDaLista(const TcmdPadrao& cmd, const TListView* lvw) {
    Dataset* ds = cmd.RetornarDataSetListView(lvw);
    if (ds == nullptr && cmd.GetbdsPadrao() != nullptr)
        ds = cmd.GetbdsPadrao()->DataSet();
    return ds;
}

void gravarCheckItem(Dataset* ds, bool marcar) {
    if (ds == nullptr || ds->fieldIndex("checkItem") < 0)
        return;
    if (ds->state() == DatasetState::Browse)
        ds->edit();
    ds->fieldByName("checkItem").setBoolean(marcar);
}

} // namespace

void TcmdPadrao::lvwItemClickEx(TListView* Sender, int, QPoint LocalClickPos) {
    if (Sender == nullptr)
        return;
    Dataset* ds = datasetDaLista(*this, Sender);
    if (!temRegistroAtual(ds))
        return;
    if (Sender->itemIndex() < 0)
        Sender->setItemIndex(0);
    if (!IsCheckItem)
        return;
    const ObjetoItem* chk = Sender->objeto(QStringLiteral("CheckItem"));
    if (chk == nullptr)
        return;
    const int x = LocalClickPos.x();
    if (x < chk->X || x > chk->X + chk->Largura + 5)
        return;
    bool novo = false;
    TListViewItem* item = nullptr;
    if (!Sender->vinculado()) {
        item = Sender->Selected();
        if (item == nullptr)
            return;
        novo = item->CheckTag != QLatin1String("S");
        marcarItem(Sender, item, novo);
        marcarLinha(bdsPadrao ? bdsPadrao->DataSet() : nullptr, item->Tag, novo);
    } else {
        novo = Sender->currentIndex().data(RoleCheck).toString() != QLatin1String("S");
        gravarCheckItem(ds, novo);
    }
    if (FModificadoCheckItem)
        FModificadoCheckItem(Sender, item, Sender->objectName(), novo);
}

void TcmdPadrao::lvwMouseDown(TListView* Sender) {
    Dataset* ds = bdsPadrao ? bdsPadrao->DataSet() : nullptr;
    if (Sender == nullptr || !temRegistroAtual(ds))
        return;
    if (Sender->itemIndex() < 0)
        Sender->setItemIndex(0);
    if (FLinkDireto) {
        TListViewItem* item = Sender->Selected();
        auto ref = ds->findField("referencia");
        if (item != nullptr && ref &&
            item->Textos.value(QStringLiteral("T01")).toString() != QString::fromStdString(ref->asString())) {
            ds->first();
        }
    }
}

void TcmdPadrao::MarcarCheckItem(bool Marcar, TListView* lvw) {
    if (!IsCheckItem || lvw == nullptr)
        return;
    if (IsLinkDiretoAtivo(lvw)) {
        Dataset* ds = bdsPadrao ? bdsPadrao->DataSet() : nullptr;
        for (int i = 0; i < lvw->Items()->Count(); ++i) {
            TListViewItem* item = lvw->Items()->Item(i);
            item->CheckTag = Marcar ? "S" : "N";
            marcarLinha(ds, item->Tag, Marcar);
        }
        lvw->Items()->AtualizadosTodos();
        if (ds && ds->isActive())
            ds->first();
        return;
    }
    Dataset* ds = datasetDaLista(*this, lvw);
    if (ds == nullptr || !ds->isActive())
        return;
    ds->disableControls();
    ds->first();
    while (!ds->eof()) {
        gravarCheckItem(ds, Marcar);
        ds->next();
    }
    if (ds->state() != DatasetState::Browse)
        ds->post();
    ds->first();
    ds->enableControls();
}

bool TcmdPadrao::isCheck(TListView* lvw) const {
    if (lvw == nullptr)
        return false;
    if (!lvw->vinculado()) {
        const TListViewItem* item = lvw->Selected();
        return item != nullptr && item->CheckTag == QLatin1String("S");
    }
    return lvw->currentIndex().data(RoleCheck).toString() == QLatin1String("S");
}

void TcmdPadrao::chkSelecaoClick(QCheckBox* Sender) {
    const bool estado = Sender != nullptr && Sender->isChecked();
    MarcarCheckItem(estado, FListView);
    if (FModificadoCheckItem && FListView)
        FModificadoCheckItem(FListView, nullptr, FListView->objectName(), estado);
}

QString TcmdPadrao::RetornarCampoGrid(const QString& Campo, const QString& NomeLvw) {
    for (auto it = ListaCamposGrid_.rbegin(); it != ListaCamposGrid_.rend(); ++it) {
        if (it->Campo.compare(Campo, Qt::CaseInsensitive) == 0 && it->NomeLvw == NomeLvw)
            return it->NomeTList;
    }
    TExibirMensagem::Exibir(
        kUnidadeTcmdPadraoListas,
        "em ufrmPadrao RetornarCampoGrid esta retornando em branco  : campo \"<S1>\" solicitado não existe "
        "no TListView \"<S2>\".",
        {Campo.toStdString(), NomeLvw.toStdString()});
    return {};
}

bool TcmdPadrao::DeletarListViewItem(TListView* lvw) {
    if (lvw == nullptr)
        return false;
    if (!FLinkDireto)
        return true;
    return lvw->Items()->Delete(lvw->itemIndex());
}

void TcmdPadrao::PreencherCbxFiltro(TDmBase* Dm, const QString& FuncaoOpcoes, QComboBox* cbx) {
    if (cbx == nullptr || Dm == nullptr)
        return;
    Dm->FuncaoOpcaoFiltro(std::make_shared<ListaOpcoesCombo>(cbx), FuncaoOpcoes.toStdString(), true);
}

} // namespace qv
