#include "exchange/screens/TfrmExportarBalanca.h"

#include "app/ServicosTela.h"
#include "app/TLoading.h"
#include "data/common/Config.h"
#include "data/common/ExibirMensagem.h"
#include "data/connection/TDmPrincipal.h"
#include "data/modules/DmTabelasProduto.h"
#include "platform/Text.h"
#include "platform/dataset/JsonRows.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <set>

namespace qv {
namespace {

constexpr const char* kUnidade = "uFrmExportarBalanca";
constexpr const char* kNenhumProduto = "Alerta#Nenhum produto encontrado com os parâmetros informados.";

void avisar(const std::string& m, const std::vector<std::string>& v = {}) { TExibirMensagem::Exibir(kUnidade, m, v); }

QString qExportarBalanca(const std::string& s) { return QString::fromStdString(s); }
std::string sExportarBalanca(const QString& t) { return t.toStdString(); }

// The distinct non-empty values of `campo`, in capitals, after an empty entry.
QStringList valoresDistintos(Dataset& d, std::string_view campo) {
    QStringList lista{QString()};
    std::set<std::string> vistos;
    for (d.first(); !d.eof(); d.next()) {
        auto f = d.findField(campo);
        const std::string v = f && !f->isNull() ? text::upper(text::trim(f->asString())) : std::string();
        if (!v.empty() && vistos.insert(v).second)
            lista << qExportarBalanca(v);
    }
    return lista;
}

// GET on the Adm client into `tabela`; false on any failure or a non-2xx.
bool lerLinhas(const std::string& recurso, Dataset& tabela) {
    try {
        const RespostaRest r = DmPrincipal().RClient("Adm").Executar("GET", recurso);
        if (r.erroTransporte || !r.status2xx())
            return false;
        return static_cast<bool>(loadJsonRows(tabela, r.texto));
    } catch (const std::exception&) {
        return false;
    }
}

void campos(Dataset& d, std::initializer_list<std::pair<const char*, FieldType>> lista) {
    d.close();
    d.clearFields();
    for (const auto& [nome, tipo] : lista)
        d.addField(nome, tipo, tipo == FieldType::Text ? 400 : 0);
    d.open();
}

} // namespace

TfrmExportarBalanca::TfrmExportarBalanca(QWidget* owner, ModoCriacao modo) : TfrmPadrao(owner, modo) {
    setWindowTitle(QString::fromUtf8("Exportar Balança"));
    setWindowFlag(Qt::Dialog);
    resize(620, 380);
    auto* raiz = layoutPrincipal();
    auto* form = new QFormLayout;
    const auto combo = [this](const char* nome) {
        auto* c = new QComboBox(lytPrincipal);
        c->setObjectName(QString::fromLatin1(nome));
        return c;
    };
    cbxModelo = combo("cbxModelo");
    edtUnidade = combo("edtUnidade");
    edtDepartamento = combo("edtDepartamento");
    edtVenda = combo("edtVenda");
    edtVenda->addItems({qExportarBalanca(kTipoVendaPeso), qExportarBalanca(kTipoVendaUnidade), qExportarBalanca(kTipoVendaUnidadeProduto)});
    edtVenda->setCurrentIndex(2);
    edtCampo = combo("edtCampo");
    edtCampo->addItems({QStringLiteral("Referencia"), QStringLiteral("Codigo de Barras")});
    edtArquivo = new QLineEdit(lytPrincipal);
    edtArquivo->setObjectName(QStringLiteral("edtArquivo"));
    btnBuscarPlanilha = new QPushButton(QStringLiteral("..."), lytPrincipal);
    btnBuscarPlanilha->setObjectName(QStringLiteral("btnBuscarPlanilha"));
    btnBuscarPlanilha->setFixedWidth(36);
    auto* linhaArquivo = new QHBoxLayout;
    linhaArquivo->addWidget(edtArquivo, 1);
    linhaArquivo->addWidget(btnBuscarPlanilha);
    form->addRow(QString::fromUtf8("Modelo da Balança"), cbxModelo);
    form->addRow(QStringLiteral("Unidade"), edtUnidade);
    form->addRow(QStringLiteral("Departamento"), edtDepartamento);
    form->addRow(QStringLiteral("Tipo de Venda"), edtVenda);
    form->addRow(QString::fromUtf8("Campo de Código"), edtCampo);
    form->addRow(QString::fromUtf8("Diretório"), linhaArquivo);
    raiz->addLayout(form);
    lblSituacao = new QLabel(lytPrincipal);
    lblSituacao->setObjectName(QStringLiteral("lblSituacao"));
    lblSituacao->setWordWrap(true);
    raiz->addWidget(lblSituacao);
    raiz->addStretch();
    auto* botoes = new QHBoxLayout;
    btnExportar = new QPushButton(QStringLiteral("Exportar Arquivo"), lytPrincipal);
    btnExportar->setObjectName(QStringLiteral("btnExportar"));
    btnOk = new QPushButton(QStringLiteral("Fechar"), lytPrincipal);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    for (auto* b : {btnExportar, btnOk}) {
        b->setMinimumHeight(32);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);
    connect(btnBuscarPlanilha, &QPushButton::clicked, this, &TfrmExportarBalanca::btnBuscarPlanilhaClick);
    connect(btnExportar, &QPushButton::clicked, this, &TfrmExportarBalanca::btnExportarClick);
    connect(btnOk, &QPushButton::clicked, this, &TfrmExportarBalanca::btnOkClick);
}

// The heading shows once the framework's creation has hidden the bar.
void TfrmExportarBalanca::FormCreate() {
    TfrmPadrao::FormCreate();
    ExibirTitulo(QString::fromUtf8("Exportar Arquivo para Balança"));
}

bool TfrmExportarBalanca::Preparar() {
    cbxModelo->clear();
    for (const auto& nome : NomesModelosCargaBal())
        cbxModelo->addItem(qExportarBalanca(nome));
    cbxModelo->setCurrentIndex(0);

    Dataset unidades("memUnidade");
    campos(unidades, {{"unidade", FieldType::Text}});
    if (!lerLinhas("ProdutoUnidade/" + std::to_string(config()->RefCliente), unidades)) {
        avisar(kNenhumProduto);
        return false;
    }
    edtUnidade->clear();
    edtUnidade->addItems(valoresDistintos(unidades, "unidade"));
    edtUnidade->setCurrentIndex(0);

    edtDepartamento->clear();
    {
        TDmDepartamento dm;
        if (dm.Buscar(""))
            edtDepartamento->addItems(valoresDistintos(dm.memTable(1), "Descricao"));
        else
            edtDepartamento->addItem(QString());
    }
    edtDepartamento->setCurrentIndex(0);

    // A stored text that matches no item leaves that list without a choice.
    const OpcoesExpBal o = LerExpBal();
    const auto restaurar = [](QComboBox* c, const std::string& v) {
        if (!v.empty() || c->findText(QString()) < 0)
            c->setCurrentIndex(c->findText(qExportarBalanca(v)));
    };
    if (!o.TipoBalanca.empty())
        restaurar(cbxModelo, o.TipoBalanca);
    restaurar(edtUnidade, o.Unidade);
    if (!o.TipoVenda.empty())
        restaurar(edtVenda, o.TipoVenda);
    if (!o.CampoCodigo.empty())
        restaurar(edtCampo, o.CampoCodigo);
    edtArquivo->setText(qExportarBalanca(o.Arquivo));
    return true;
}

bool TfrmExportarBalanca::Open() {
    if (!Preparar())
        return false;
    setWindowModality(Qt::ApplicationModal);
    servicosTela().ExecutarModal(this);
    return true;
}

void TfrmExportarBalanca::btnBuscarPlanilhaClick() {
    const QString pasta = servicosTela().EscolherPasta(
        this, QString::fromUtf8("Selecione o diretório onde serão gerados os arquivos:"), edtArquivo->text());
    if (!pasta.isEmpty())
        edtArquivo->setText(pasta);
}

void TfrmExportarBalanca::btnOkClick() { close(); }

void TfrmExportarBalanca::btnExportarClick() {
    if (btnExportar->property("emAndamento").toBool())
        return;
    if (text::trim(sExportarBalanca(edtArquivo->text())).empty()) {
        avisar("Alerta#Nome do arquivo em branco. Operação abortada.");
        return;
    }
    GravarExpBal({sExportarBalanca(cbxModelo->currentText()), sExportarBalanca(edtUnidade->currentText()), sExportarBalanca(edtVenda->currentText()),
                  sExportarBalanca(edtDepartamento->currentText()), sExportarBalanca(edtCampo->currentText()), sExportarBalanca(edtArquivo->text())});

    btnExportar->setProperty("emAndamento", true);
    struct Liberar {
        QPushButton* b;
        ~Liberar() {
            b->setProperty("emAndamento", false);
            TLoading::Hide();
        }
    } liberar{btnExportar};
    TLoading::Show(this, QStringLiteral("Exportando Arquivo..."));

    Dataset produtos("memProduto");
    campos(produtos, {{"unidade", FieldType::Text},
                      {"Referencia", FieldType::Text},
                      {"CodigoBarras", FieldType::Text},
                      {"Descricao", FieldType::Text},
                      {"Venda", FieldType::Currency},
                      {"DiasValidade", FieldType::Text},
                      {"Composicao", FieldType::Text}});
    const std::string recurso = "Produto/excluido=false" +
                                FiltroProdutosBalanca(sExportarBalanca(edtUnidade->currentText()), sExportarBalanca(edtDepartamento->currentText())) +
                                "&databasecliente=" + std::to_string(config()->RefCliente);
    if (!lerLinhas(recurso, produtos) || produtos.isEmpty()) {
        TLoading::Hide();
        avisar(kNenhumProduto);
        return;
    }
    std::vector<std::filesystem::path> gerados;
    try {
        QvCargaBal.Modelo = static_cast<TQvCargaBalModelo>(std::max(cbxModelo->currentIndex(), 0));
        QvCargaBal.Produtos.clear();
        MontarItensBalanca(produtos, edtVenda->currentIndex(), edtCampo->currentIndex() == 1, QvCargaBal);
        gerados = QvCargaBal.GerarArquivos(PastaDestinoBalanca(sExportarBalanca(edtArquivo->text())));
    } catch (const std::exception& e) {
        TLoading::Hide();
        lblSituacao->clear();
        avisar(std::string("Alerta#Ocorreu o seguinte erro:\n") + e.what());
        return;
    }
    TLoading::Hide();
    QStringList nomes;
    for (const auto& g : gerados)
        nomes << qExportarBalanca(g.string());
    lblSituacao->setText(QString::fromUtf8("Arquivo gravado: %1").arg(nomes.join(QStringLiteral(", "))));
    avisar("Aviso#Arquivo gerado com sucesso!");
}

} // namespace qv
