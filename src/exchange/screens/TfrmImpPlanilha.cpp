#include "exchange/screens/TfrmImpPlanilha.h"

#include "app/ServicosTela.h"
#include "app/TEsperaProcesso.h"
#include "app/TLoading.h"
#include "data/classes/entidades/TClassEmpresa.h"
#include "data/classes/entidades/TClassProduto.h"
#include "data/common/ExibirMensagem.h"
#include "data/modules/DmPessoas.h"
#include "data/modules/DmProduto.h"
#include "exchange/ImportacaoPlanilha.h"
#include "platform/Text.h"
#include "platform/UserFolder.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {
namespace {

constexpr const char* kUnidadePlanilha = "uFrmImpPlanilha";
void avisarImpPlanilha(const std::string& m, const std::vector<std::string>& v = {}) {
    TExibirMensagem::Exibir(kUnidadePlanilha, m, v);
}
const QString kFiltro = QStringLiteral("Excel (*.xlsx *.xls);;Todos (*)");

} // namespace

TfrmImpPlanilha::TfrmImpPlanilha(QWidget* owner, ModoCriacao modo, Tipo tipo) : TfrmPadrao(owner, modo), tipo_(tipo) {
    setWindowTitle(QStringLiteral("Importar Planilha"));
    setWindowFlag(Qt::Dialog);
    resize(640, 240);
    auto* raiz = layoutPrincipal();
    raiz->addWidget(new QLabel(QStringLiteral("Planilha"), lytPrincipal));
    auto* linha = new QHBoxLayout;
    edtPlanilha = new QLineEdit(lytPrincipal);
    edtPlanilha->setObjectName(QStringLiteral("edtPlanilha"));
    btnBuscarPlanilha = new QPushButton(QStringLiteral("..."), lytPrincipal);
    btnBuscarPlanilha->setObjectName(QStringLiteral("btnBuscarPlanilha"));
    btnBuscarPlanilha->setFixedWidth(36);
    linha->addWidget(edtPlanilha, 1);
    linha->addWidget(btnBuscarPlanilha);
    raiz->addLayout(linha);
    lblProgresso = new QLabel(lytPrincipal);
    lblProgresso->setObjectName(QStringLiteral("lblProgresso"));
    raiz->addWidget(lblProgresso);
    raiz->addStretch();
    auto* botoes = new QHBoxLayout;
    btnImportar = new QPushButton(QStringLiteral("Importar Planilha"), lytPrincipal);
    btnImportar->setObjectName(QStringLiteral("btnImportar"));
    btnExportar = new QPushButton(QString::fromUtf8("Exportar Planilha Padrão"), lytPrincipal);
    btnExportar->setObjectName(QStringLiteral("btnExportar"));
    btnOk = new QPushButton(QStringLiteral("Ok"), lytPrincipal);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    for (auto* b : {btnImportar, btnExportar, btnOk}) {
        b->setMinimumHeight(32);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);
    TimerEsperaProcesso = new TEsperaProcesso(this);
    TimerEsperaProcesso->opcoes.primeiroIntervalo = std::chrono::milliseconds(5000);
    TimerEsperaProcesso->opcoes.intervalo = std::chrono::milliseconds(5000);

    connect(btnBuscarPlanilha, &QPushButton::clicked, this, &TfrmImpPlanilha::btnBuscarPlanilhaClick);
    connect(btnImportar, &QPushButton::clicked, this, &TfrmImpPlanilha::btnImportarClick);
    connect(btnExportar, &QPushButton::clicked, this, &TfrmImpPlanilha::btnExportarClick);
    connect(btnOk, &QPushButton::clicked, this, &QWidget::close);
    connect(TimerEsperaProcesso, &TEsperaProcesso::progresso, this, [this](int p) {
        lblProgresso->setText(QString::fromUtf8("Importando Planilha... %1%").arg(p));
    });
    connect(TimerEsperaProcesso, &TEsperaProcesso::terminou, this,
            [this](EsperaProcesso::Situacao s, const EstadoProcesso& ultimo) {
                terminar();
                switch (s) {
                case EsperaProcesso::Situacao::Concluida:
                    lblProgresso->setText(QString::fromUtf8("Importação concluída."));
                    avisarImpPlanilha(msgplanilha::FimImportacao);
                    break;
                case EsperaProcesso::Situacao::Falhou:
                    avisarImpPlanilha(msg::AlertaTexto, {ultimo.conteudo});
                    break;
                case EsperaProcesso::Situacao::TempoEsgotado:
                    avisarImpPlanilha("Alerta#A importação não terminou em 10 minutos; ela segue no servidor.");
                    break;
                default:
                    avisarImpPlanilha(msg::AlertaTexto, {msgplanilha::ErroImportacao});
                    break;
                }
            });
}

// The heading shows once the framework's creation has hidden the bar.
void TfrmImpPlanilha::FormCreate() {
    TfrmPadrao::FormCreate();
    ExibirTitulo(tipo_ == Tipo::Produtos ? QStringLiteral("Importar Planilha de Produtos")
                                         : QStringLiteral("Importar Planilha de Empresas"));
}

TfrmImpPlanilha::~TfrmImpPlanilha() = default;

void TfrmImpPlanilha::terminar() {
    TLoading::Hide();
    importando_ = false;
    pnlForm->setEnabled(true);
}

void TfrmImpPlanilha::btnBuscarPlanilhaClick() {
    const QString a = servicosTela().EscolherArquivo(this, QStringLiteral("Importar Planilha"), kFiltro);
    if (!a.isEmpty())
        edtPlanilha->setText(a);
}

void TfrmImpPlanilha::btnExportarClick() {
    const QString sugestao = QString::fromStdString(
        (userFolder() / (tipo_ == Tipo::Produtos ? "produtos.xlsx" : "empresas.xlsx")).string());
    QString arquivo = servicosTela().SalvarArquivo(this, QStringLiteral("Salvar Planilha"), sugestao, kFiltro);
    if (arquivo.trimmed().isEmpty())
        return;
    if (!arquivo.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        arquivo += QLatin1String(".xlsx");
    TLoading::Show(this, QStringLiteral("Exportando Planilha..."));
    pnlForm->setEnabled(false);
    LinhasPlanilha linhas;
    bool lido = false;
    if (tipo_ == Tipo::Produtos) {
        TDmProduto dm;
        lido = dm.ExportarPlanilha();
        if (lido)
            linhas = LinhasExportacaoProdutos(dm.memTable(8));
    } else {
        TDmEmpresa dm;
        lido = dm.ExportarPlanilha();
        if (lido)
            linhas = LinhasExportacaoEmpresas(dm.memTable(5));
    }
    std::string erro;
    const bool gravou = lido && GravarPlanilhaXlsx(arquivo.toStdString(), linhas, erro);
    TLoading::Hide();
    pnlForm->setEnabled(true);
    if (!lido)
        return; // the read said why
    if (!gravou) {
        avisarImpPlanilha("Alerta#" + erro + " Operação abortada.");
        return;
    }
    lblProgresso->setText(QString::fromUtf8("Planilha gravada em %1").arg(arquivo));
    avisarImpPlanilha(msgplanilha::FimExportacao);
}

void TfrmImpPlanilha::btnImportarClick() {
    if (importando_)
        return;
    const std::string arquivo = text::trim(edtPlanilha->text().toStdString());
    if (arquivo.empty()) {
        avisarImpPlanilha(msgplanilha::NomeEmBranco);
        return;
    }
    if (QFileInfo(QString::fromStdString(arquivo)).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0) {
        avisarImpPlanilha("Alerta#Planilhas no formato antigo do Excel (.xls) ainda não são lidas: salve-a como .xlsx. "
               "Operação abortada.");
        return;
    }
    TLoading::Show(this, QStringLiteral("Importando Planilha..."));
    importando_ = true;
    pnlForm->setEnabled(false);
    std::string erro;
    const auto linhas = LerPlanilhaXlsx(arquivo, erro);
    if (!linhas) {
        terminar();
        avisarImpPlanilha("Alerta#" + erro + " Operação abortada.");
        return;
    }
    int job = 0;
    std::size_t quantidade = 0;
    try {
        // One batch, sent as one job when it has rows.
        auto enviar = [&](auto lote, auto montar, auto dm) {
            montar(*linhas, lote);
            quantidade = lote.ListaClassImportaTabela.count();
            if (quantidade > 0)
                job = dm.ImportarPlanilha(lote);
        };
        if (tipo_ == Tipo::Produtos)
            enviar(TClassImportaTabelaCompleto{}, LoteProdutos, TDmProduto{});
        else
            enviar(TClassImportaTabelaCompletoE{}, LoteEmpresas, TDmEmpresa{});
    } catch (const std::exception&) {
        job = 0;
    }
    if (quantidade == 0) {
        terminar();
        avisarImpPlanilha("Alerta#A planilha não tem linhas para importar. Operação abortada.");
        return;
    }
    if (job <= 0 || !TimerEsperaProcesso->Iniciar(job)) {
        terminar();
        return;
    }
    refImportando_ = job;
    lblProgresso->setText(QString::fromUtf8("Importando Planilha... %1 linhas enviadas").arg(quantidade));
}

} // namespace qv
