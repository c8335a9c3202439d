#include "app/TcmdPadrao.h"

#include "app/EventosControle.h"
#include "app/ServicosTela.h"
#include "app/TListView.h"
#include "data/common/Config.h"

#include <QTabWidget>

namespace qv {

TcmdPadrao::TcmdPadrao(QWidget* form) : form_(form), eventos_(std::make_unique<EventosControle>()) {}

TcmdPadrao::~TcmdPadrao() = default;

void TcmdPadrao::Iniciar(TBindSource* bds, QObject* bdl, const QString& Janela) {
    FJanela = Janela;
    bdsPadrao = bds;
    bdlPadrao = bdl;
    IsAcessorio = !FForcarSoConsulta;
    IsVincularCampo = true;
    IsCheckItem = false;
    ListaDefinicaoFuncao_.clear();
    ListaCamposGrid_.clear();
    ListaLinkDireto_.clear();
    ListaLinkDataset_.clear();
    FListView = nullptr;
}

void TcmdPadrao::SetarFuncaoBmpCheck(TBmpCheck bmpSim, TBmpCheck bmpNao) {
    BmpCheckSim = std::move(bmpSim);
    BmpCheckNao = std::move(bmpNao);
}

void TcmdPadrao::PermissaoAcesso(const QString& NomeTabela, QTabWidget* tbc, int DefDBTabela, int DmTabela,
                                 const QString& ResourceBusca, bool OpcaoVisualizar, bool OpcaoEditar,
                                 bool OpcaoExcluir, bool ForcarTabControl) {
    if (FForcarSoConsulta) {
        OpcaoVisualizar = false;
        OpcaoEditar = false;
        OpcaoExcluir = false;
    }
    FForcarTabControl = ForcarTabControl;
    FOpcaoVisualizar = OpcaoVisualizar;
    FOPcaoEditar = OpcaoEditar;
    FOpcaoExcluir = OpcaoExcluir;

    IsIncluir = true;
    IsAlterar = true;
    IsExcluir = true;
    const TPermissoes p =
        servicosTela().BuscarPermissao(NomeTabela, QString::fromStdString(config()->RefUsuario));
    IsIncluir = p.Inserir;
    IsAlterar = p.Editar;
    IsExcluir = p.Excuir;

    FtbcDados = tbc;
    FNomeTabela = NomeTabela;
    FDefDBTabelaPrincipal = DefDBTabela;
    FDmTabelaPrincipal = DmTabela;
    FResourceBusca = ResourceBusca;
}

void TcmdPadrao::AdicionarDefinicaoFuncao(const QString& Nome, const QString& Campo, QWidget* edt,
                                          TBindSource* bds) {
    TDefinicaoFuncao d;
    d.Nome = Nome;
    d.Campo = Campo;
    d.edt = edt;
    d.bds = bds;
    ListaDefinicaoFuncao_.push_back(std::move(d));
}

TDefinicaoFuncao* TcmdPadrao::RetornarDefinicaoFuncao(const QString& Nome) {
    for (auto it = ListaDefinicaoFuncao_.rbegin(); it != ListaDefinicaoFuncao_.rend(); ++it) {
        if (it->Nome == Nome)
            return &*it;
    }
    return nullptr;
}

void TcmdPadrao::AdicionarCampoGrid(const QString& NomeTList, const QString& Campo, const QString& NomeLvw) {
    ListaCamposGrid_.push_back(TCampoGrid{NomeTList, Campo, NomeLvw});
}

void TcmdPadrao::AdicionarLinkDireto(const TLinkDireto& link) {
    ListaLinkDireto_.push_back(link);
}

void TcmdPadrao::AdicionarLinkDataSet(const QString& NomeLvw, Dataset* dataset) {
    ListaLinkDataset_.push_back(TLinkDataSet{NomeLvw, dataset});
}

Dataset* TcmdPadrao::RetornarDataSetListView(const TListView* lvw) const {
    if (FLinkDireto || lvw == nullptr)
        return nullptr;
    for (auto it = ListaLinkDataset_.rbegin(); it != ListaLinkDataset_.rend(); ++it) {
        if (it->NomeLvw == lvw->objectName())
            return it->DataSet;
    }
    return nullptr;
}

bool TcmdPadrao::IsLinkDiretoAtivo(const TListView* lvw) const {
    if (!FLinkDireto || lvw == nullptr)
        return false;
    for (const TLinkDireto& l : ListaLinkDireto_) {
        if (l.NomeLvw == lvw->objectName())
            return true;
    }
    return false;
}

void TcmdPadrao::AtribuirTecla(QWidget* w, Evento e, HandlerTecla h) {
    eventos_->atribuirTecla(w, e, std::move(h));
}

void TcmdPadrao::Atribuir(QWidget* w, Evento e, Handler h) {
    eventos_->atribuir(w, e, std::move(h));
}

void TcmdPadrao::ConfirmarEdicao(QWidget* w) {
    eventos_->confirmar(w, true);
}

bool TcmdPadrao::TemHandler(QWidget* w, Evento e) const {
    return eventos_->temHandler(w, e);
}

void TcmdPadrao::SetGravacao(QWidget* w, Handler gravar) {
    eventos_->setGravacao(w, std::move(gravar));
}

} // namespace qv
