#include "registrations/TfrmFreteTipo.h"

#include "ui_TfrmFreteTipo.h"

#include "app/TBindSource.h"
#include "app/TListView.h"
#include "data/classes/entidades/TClassFreteTipo.h"
#include "data/common/ExibirMensagem.h"
#include "data/modules/DmFrete.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "registrations/RegrasCadastro.h"
#include "registrations/TfrmFreteTipoCheckList.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace qv {
namespace {

constexpr int kBairros = 63;

} // namespace

TfrmFreteTipo::TfrmFreteTipo(QWidget* owner, ModoCriacao modo)
    : TfrmCadastro(owner, modo,
                   {QStringLiteral("FreteTipo"), 62, QStringLiteral("FreteTipo/excluido=false&"),
                    QStringLiteral("Controle de Frete")},
                   std::make_unique<TDmFreteTipo>()),
      ui(std::make_unique<Ui::TfrmFreteTipo>()), DmFreteBairro(std::make_unique<TDmFreteBairro>()) {
    setWindowTitle(QStringLiteral("Controle de Frete"));
    QWidget desenho;
    ui->setupUi(&desenho);
    AdicionarPaginas(&desenho);

    lvwFreteBairro = new TListView(ui->pnlListaBairros);
    lvwFreteBairro->setObjectName(QStringLiteral("lvwFreteBairro"));
    lvwFreteBairro->setObjetosAparencia(lvwListagem->objetosAparencia());
    auto* l = new QVBoxLayout(ui->pnlListaBairros);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(lvwFreteBairro);
    ui->pnlCabecalhoAux->setAttribute(Qt::WA_StyledBackground);
    ui->pnlCabecalhoAux->setStyleSheet(QStringLiteral("#pnlCabecalhoAux { background: #EEEEEE; }"));

    Dataset& bairros = DmFreteBairro->memTable(1);
    DmFreteBairro->DefinirCampoMemTable(kBairros, bairros);
    bairros.open();
    bdsPadraoAux->setDataSet(&bairros);
    definirGridPadrao(kBairros, lvwFreteBairro, bdsPadraoAux, ui->pnlCabecalhoAux, false, false, false, false);

    auto* acessorio = new QVBoxLayout(pnlAcessorio);
    acessorio->setContentsMargins(8, 0, 8, 0);
    btnCheckListFrete = new QPushButton(QStringLiteral("Check List Frete"), pnlAcessorio);
    btnCheckListFrete->setObjectName(QStringLiteral("btnCheckListFrete"));
    btnCadastrarBairrosAusentes = new QPushButton(QStringLiteral("Cadastrar Bairros Ausentes"), pnlAcessorio);
    btnCadastrarBairrosAusentes->setObjectName(QStringLiteral("btnCadastrarBairrosAusentes"));
    acessorio->addWidget(btnCheckListFrete);
    acessorio->addWidget(btnCadastrarBairrosAusentes);
    acessorio->addStretch(1);

    connect(btnCheckListFrete, &QPushButton::clicked, this, [this] { btnCheckListFreteClick(); });
    connect(btnCadastrarBairrosAusentes, &QPushButton::clicked, this, [this] { btnCadastrarBairrosAusentesClick(); });
    connect(ui->btnInserirEnd, &QPushButton::clicked, this, [this] { btnInserirEndClick(); });
    connect(ui->cbxTipoFrete, &QComboBox::activated, this, [this] { cbxTipoFreteClosePopup(); });
}

TfrmFreteTipo::~TfrmFreteTipo() {
    SoltarModulo();
    bdsPadraoAux->setDataSet(nullptr);
}

std::unique_ptr<TClassBase> TfrmFreteTipo::NovoObjeto() const {
    return std::make_unique<TClassFreteTipo>();
}

void TfrmFreteTipo::VincularTabelas() {
    TfrmCadastro::VincularTabelas();
    VincularCamposEdicao(kBairros, QStringLiteral("Bairro"), bdsPadraoAux);
}

void TfrmFreteTipo::Preparar(bool Inserir, bool, bool) {
    if (Inserir) {
        Escrever("tipoFrete", QStringLiteral("Retirar na Loja"));
        CarregarBairros("0");
        // One blank neighbourhood to type into; left blank, it is not saved.
        try {
            btnInserirEndClick();
        } catch (const std::exception&) {
        }
    } else {
        CarregarBairros(ReferenciaAtual());
    }
    mostrarBairros();
}

void TfrmFreteTipo::mostrarBairros() {
    ui->pnlEndereco->setVisible(Valor("tipoFrete") == QString::fromUtf8("Próprio"));
}

void TfrmFreteTipo::cbxTipoFreteClosePopup() {
    ui->pnlEndereco->setVisible(ui->cbxTipoFrete->currentText() == QString::fromUtf8("Próprio"));
}

void TfrmFreteTipo::CarregarBairros(const std::string& referencia) {
    DmFreteBairro->Buscar("fretetiporef=" + (referencia.empty() ? std::string("0") : referencia) + "&");
}

void TfrmFreteTipo::btnInserirEndClick() {
    Dataset& t = DmFreteBairro->memTable(1);
    if (t.state() == DatasetState::Edit || t.state() == DatasetState::Insert)
        t.post();
    t.append();
    t.fieldByName("status").setString("Ativo");
    t.fieldByName("valorFrete").setCurrency(Currency());
    t.post();
    ui->edtBairroCidade->setFocus();
}

bool TfrmFreteTipo::GravarTabelaFreteBairro(std::int64_t referencia) {
    Dataset& t = DmFreteBairro->memTable(1);
    ConfirmarEdicaoPendente();
    if (t.state() == DatasetState::Edit || t.state() == DatasetState::Insert)
        t.post();
    for (t.first(); !t.eof(); t.next()) {
        // A row left without city and neighbourhood was never filled in.
        if (text::trim(t.fieldByName("cidade").asString()).empty() &&
            text::trim(t.fieldByName("bairro").asString()).empty())
            continue;
        TClassFreteBairro b;
        CarregarObjeto(b, kBairros, bdsPadraoAux);
        if (text::trim(b.Status).empty())
            b.Status = "Ativo";
        b.Descricao = cadastro::DescricaoBairro(b.Cidade, b.Bairro, b.Descricao);
        b.FreteTipo_Ref = static_cast<std::int32_t>(referencia);
        const bool ok = b.Referencia <= 0 ? DmFreteBairro->Incluir(b) : DmFreteBairro->Alterar(b);
        if (!ok)
            return false;
    }
    return true;
}

bool TfrmFreteTipo::GravarItens(std::int64_t referencia) {
    return GravarTabelaFreteBairro(referencia);
}

void TfrmFreteTipo::btnCadastrarBairrosAusentesClick() {
    if (TExibirMensagem::Exibir("uFrmFreteTipo",
                                "Confirma#Deseja realmente cadastrar os bairros ausentes na tabela de frete?") != 6)
        return;
    try {
        if (static_cast<TDmFreteTipo&>(Modulo()).CadastrarBairrosAusentes())
            TExibirMensagem::Exibir("uFrmFreteTipo", "Alerta#Bairros ausentes cadastrados");
        else
            TExibirMensagem::Exibir("uFrmFreteTipo", "Alerta#Erro ao cadastrar bairros ausentes");
    } catch (const std::exception&) {
        throw std::runtime_error("Erro ao cadastrar bairros ausentes");
    }
}

void TfrmFreteTipo::btnCheckListFreteClick() {
    TfrmFreteTipoCheckList dialogo(this);
    dialogo.Open();
}

} // namespace qv
