#include "registrations/TfrmGrupoFechamento.h"

#include "ui_TfrmGrupoFechamento.h"

#include "data/classes/entidades/TClassBanco.h"
#include "data/modules/DmFinanceiros.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "registrations/TfrmListaApoio.h"

namespace qv {

TfrmGrupoFechamento::TfrmGrupoFechamento(QWidget* owner, ModoCriacao modo)
    : TfrmCadastro(owner, modo,
                   {QStringLiteral("GrupoFechamento"), 31, QStringLiteral("GrupoFechamento/excluido=false&"),
                    QString::fromUtf8("Grupo Fechamento Cartão")},
                   std::make_unique<TDmGrupoFechamento>()),
      ui(std::make_unique<Ui::TfrmGrupoFechamento>()), DmBanco(std::make_unique<TDmBanco>()),
      DmPlanoContas(std::make_unique<TDmPlanoContas>()), DmTipoDoc(std::make_unique<TDmTipoDocumento>()) {
    setWindowTitle(QStringLiteral("Grupo Fechamento"));
    QWidget desenho;
    ui->setupUi(&desenho);
    AdicionarPaginas(&desenho);
    SomenteLeituraEmVisualizacao({ui->cbxStatus, ui->edtDescricao});
    ui->edtEmpresa_Razao->setReadOnly(true);
    combos_ = {{ui->cbxBanco, DmBanco.get(), "banco_Ref"},
               {ui->cbxPlanoConta, DmPlanoContas.get(), "conta_Ref"},
               {ui->cbxTipoDocumento, DmTipoDoc.get(), "tipoDocumento_Ref"}};
    for (const ComboReferencia& c : combos_)
        connect(c.cbx, &QComboBox::currentIndexChanged, this, [this, c] {
            if (!preenchendo_)
                AoEscolher(c);
        });
    BuscaVinculada b;
    b.mensagem = QStringLiteral("Empresa");
    b.edtCodigo = ui->edtEmpresa_Ref;
    b.criar = [](QWidget* dono) -> TfrmGridPadrao* { return TfrmListaApoio::Empresas(dono); };
    b.campos = {{QStringLiteral("referencia"), QStringLiteral("empresa_Ref")},
                {QStringLiteral("razaoSocial"), QStringLiteral("empresa_Razao")}};
    empresa_ = &LigarBusca(std::move(b), ui->btnEditEmpresa_Ref);
}

TfrmGrupoFechamento::~TfrmGrupoFechamento() = default;

void TfrmGrupoFechamento::FormCreate() {
    TfrmCadastro::FormCreate();
    if (cbxCampoPesquisa->count() > 1)
        cbxCampoPesquisa->setCurrentIndex(1);
}

std::unique_ptr<TClassBase> TfrmGrupoFechamento::NovoObjeto() const {
    return std::make_unique<TClassGrupoFechamento>();
}

QString TfrmGrupoFechamento::CampoConsultaServidor(const QString& filtroServidor, const QString&) {
    return filtroServidor == QLatin1String("nome") ? QStringLiteral("descricao") : filtroServidor;
}

bool TfrmGrupoFechamento::CarregarEmpresa(bool Mostrar) {
    return CarregarVinculo(*empresa_, Mostrar);
}

void TfrmGrupoFechamento::Preparar(bool, bool, bool) {
    for (const ComboReferencia& c : combos_)
        Preencher(c);
}

void TfrmGrupoFechamento::Preencher(const ComboReferencia& c) {
    auto* dm = static_cast<TDmCadastroPadrao*>(c.dm);
    dm->Buscar("status=Ativo&");
    const std::int64_t atual = Valor(c.campo).toLongLong();
    preenchendo_ = true;
    c.cbx->clear();
    int selecao = 0;
    Dataset& t = dm->memTable(1);
    for (t.first(); t.isActive() && !t.eof(); t.next()) {
        const std::string d = t.fieldByName("descricao").asString();
        if (text::trim(d).empty())
            continue;
        c.cbx->addItem(QString::fromStdString(d));
        if (t.fieldByName("referencia").asLargeInt() == atual)
            selecao = c.cbx->count() - 1;
    }
    c.cbx->setCurrentIndex(c.cbx->count() > 0 ? selecao : -1);
    preenchendo_ = false;
    // What the combo shows is what is saved, also when the stored one is gone.
    if (Editando() && c.cbx->currentIndex() >= 0)
        AoEscolher(c);
}

void TfrmGrupoFechamento::AoEscolher(const ComboReferencia& c) {
    auto* dm = static_cast<TDmCadastroPadrao*>(c.dm);
    Dataset& t = dm->memTable(1);
    std::int64_t referencia = 0;
    const std::string texto = c.cbx->currentText().toStdString();
    for (t.first(); t.isActive() && !t.eof(); t.next()) {
        const std::string d = text::trim(t.fieldByName("descricao").asString());
        if (!d.empty() && d == text::trim(texto))
            referencia = t.fieldByName("referencia").asLargeInt();
    }
    if (referencia > 0)
        Escrever(c.campo, QString::number(referencia));
}

} // namespace qv
