#include "registrations/TfrmCadastrosAuxiliares.h"

#include "ui_TfrmCadastrosAuxiliares.h"

#include "app/ServicosTela.h"
#include "data/common/Config.h"
#include "registrations/TfrmCarrinho.h"

#include <QPushButton>

namespace qv {

TfrmCadastrosAuxiliares::TfrmCadastrosAuxiliares(QWidget* owner, std::function<void(const QString&)> abrir,
                                                 std::string edicao)
    : QWidget(owner, Qt::Window), ui(std::make_unique<Ui::TfrmCadastrosAuxiliares>()), abrir_(std::move(abrir)),
      edicao_(std::move(edicao)) {
    ui->setupUi(this);
    ui->lblTitulo->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: #34495e;"));
    entradas_ = {{ui->btnTipoDocumento, "TfrmTipoDocumento", "TipoDocumento", false},
                 {ui->btnGrupoFechamento, "TfrmGrupoFechamento", "GrupoFechamento", false},
                 {ui->btnPlanoContas, "TfrmPlanoContas", "PlanoContas", false},
                 {ui->btnPlanoContasContabil, "TfrmPlanoContasContabil", "PlanoContasContabil", true},
                 {ui->btnFreteTipo, "TfrmFreteTipo", "FreteTipo", true},
                 {ui->btnTipoCliente, "TfrmTipoCliente", "TipoCliente", false},
                 {ui->btnIntermediador, "TfrmIntermediador", "Intermediador", true},
                 {ui->btnRota, "TfrmRota", "Rota", false},
                 {ui->btnCfop_SerieModelo, "TfrmCfop_SerieModelo", "Cfop_SerieModelo", false},
                 {ui->btnListaCompra, "TfrmListaCompra", "ListaCompra", false},
                 {ui->btnCarrinho, "", "Carrinho", false},
                 {ui->btnTributacao, "TfrmTributacao", "Tributacao", true},
                 {ui->btnCfop, "TfrmCfop", "Cfop", true}};
    for (const Entrada& e : entradas_) {
        const QString classe = e.classe;
        if (classe.isEmpty())
            connect(e.botao, &QPushButton::clicked, this, [this] { btnCarrinhoClick(); });
        else
            connect(e.botao, &QPushButton::clicked, this, [this, classe] {
                if (abrir_)
                    abrir_(classe);
            });
    }
}

TfrmCadastrosAuxiliares::~TfrmCadastrosAuxiliares() = default;

void TfrmCadastrosAuxiliares::showEvent(QShowEvent* e) {
    AplicarPermissoes();
    QWidget::showEvent(e);
}

void TfrmCadastrosAuxiliares::AplicarPermissoes() {
    const QString usuario = QString::fromStdString(config()->RefUsuario);
    for (const Entrada& e : entradas_) {
        const bool edicao = !(e.semHV && edicao_ == "HV");
        e.botao->setVisible(edicao && servicosTela().BuscarPermissao(e.permissao, usuario).Consultar);
    }
}

void TfrmCadastrosAuxiliares::btnCarrinhoClick() {
    const auto cpf = servicosTela().PedirTexto(this, QStringLiteral("Carrinho de Compra"),
                                               QStringLiteral("CPF/CNPJ do cliente"), QString());
    if (!cpf || cpf->trimmed().isEmpty())
        return;
    // A new screen per customer: the cart stays on the one it was opened for.
    delete carrinho_;
    carrinho_ = CriarFormulario<TfrmCarrinho>(this, ModoCriacao::CreateSemLinkDireto);
    carrinho_->Open(*cpf);
}

} // namespace qv
