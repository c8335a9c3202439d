// The checkout's sources on the back end: products from the local cache,
// the record panels' back-end sources, users for the supervisor release,
// customers, and the own company with its certificate.

#include "pos/TfrmNFCe.h"

#include "app/TfrmPadrao.h"
#include "data/common/Config.h"
#include "data/common/ExibirMensagem.h"
#include "data/connection/TDmPrincipal.h"
#include "data/local/BaseLocal.h"
#include "data/modules/DmPessoas.h"
#include "data/modules/DmUsuarios.h"
#include "data/modules/TDmMinhaEmpresa.h"
#include "data/classes/entidades/TClassEmpresa.h"
#include "platform/Clock.h"
#include "nfce/RegistrosNFCeBackEnd.h"
#include "nfce/contingencia/ConfigContingencia.h"
#include "nfce/contingencia/ContingenciaNFCe.h"
#include "nfce/contingencia/RetornoContingencia.h"
#include "nfe/transmission/component/QvNFe.h"
#include "platform/Dispatcher.h"
#include "records/data/TDmRegistroCompleto.h"
#include "nfce/LeituraMinhaEmpresa.h"
#include "pos/EmissaoNFCeBackEnd.h"
#include "printing/report/CupsPrinter.h"
#include "platform/AtomicFile.h"
#include "platform/DataFolder.h"
#include "platform/SafeFileName.h"
#include "platform/Text.h"
#include "platform/UserFolder.h"
#include "platform/dataset/Dataset.h"
#include "records/panels/FontesBackEnd.h"
#include "records/panels/ProdutosCacheLocal.h"

#include <filesystem>
#include <stdexcept>

namespace qv {

namespace {

std::string campo(Dataset& d, std::string_view nome) {
    auto f = d.findField(nome);
    return f ? f->asString() : std::string();
}

// Values in a filter travel with the path escapes.
std::string valorFiltro(std::string_view v) {
    return TfrmPadrao::TratarStringFiltro(QString::fromStdString(std::string(v))).toStdString();
}

class UsuariosBackEnd final : public FonteUsuariosLiberacao {
public:
    std::optional<UsuarioLiberacao> PorReferencia(std::string_view referencia) override {
        return ler("id=" + valorFiltro(referencia));
    }
    std::optional<UsuarioLiberacao> PorLogin(std::string_view login) override {
        return ler("login=" + valorFiltro(login));
    }

private:
    std::optional<UsuarioLiberacao> ler(const std::string& filtro) {
        TDmUsuario dm;
        if (!dm.Buscar(filtro))
            return std::nullopt;
        Dataset& d = dm.memTable(1);
        if (d.isEmpty())
            return std::nullopt;
        d.moveTo(0);
        return UsuarioLiberacao{campo(d, "operador_NFCe"), campo(d, "Senha")};
    }
};

std::vector<EmpresaCheckout> lerEmpresas() {
    std::vector<EmpresaCheckout> r;
    TDmEmpresa dm;
    if (!dm.Buscar("status=Ativo"))
        return r;
    Dataset& d = dm.memTable(1);
    for (int i = 0; i < d.recordCount(); ++i) {
        d.moveTo(i);
        EmpresaCheckout e;
        e.Referencia = d.fieldByName("Referencia").asInteger();
        e.Nome = campo(d, "RazaoSocial");
        e.CnpjCpf = !campo(d, "Cnpj").empty() ? campo(d, "Cnpj") : campo(d, "Cpf");
        if (auto f = d.findField("TabelaProduto_Ref"))
            e.TabelaProduto_Ref = f->asInteger();
        r.push_back(std::move(e));
    }
    return r;
}

// The first company a filter finds; its document the CPF alone when the
// search was by CPF, else its CNPJ or, without one, its CPF.
std::optional<EmpresaCheckout> primeiraEmpresa(const std::string& filtro, bool porCpf) {
    TDmEmpresa dm;
    if (!dm.Buscar(filtro))
        return std::nullopt;
    Dataset& d = dm.memTable(1);
    if (d.isEmpty())
        return std::nullopt;
    d.moveTo(0);
    EmpresaCheckout e;
    e.Referencia = d.fieldByName("Referencia").asInteger();
    e.Nome = campo(d, "RazaoSocial");
    e.CnpjCpf = !porCpf && !campo(d, "Cnpj").empty() ? campo(d, "Cnpj") : campo(d, "Cpf");
    e.Status = campo(d, "Status");
    if (auto f = d.findField("TabelaProduto_Ref"))
        e.TabelaProduto_Ref = f->asInteger();
    return e;
}

std::optional<EmpresaCheckout> buscarEmpresaCpf(const std::string& cpf) {
    return primeiraEmpresa("cpf=" + valorFiltro(cpf), true);
}

// The installment rows of an order, as the import checks them.
std::optional<std::vector<ParcelaPedido>> buscarParcelasPedido(std::int32_t parcelaRef) {
    TDmRegistroCompleto dm;
    if (!dm.Buscar("parcela_ref=" + std::to_string(parcelaRef)))
        return std::nullopt;
    Dataset& d = dm.memTable(TDmRegistroCompleto::SlotRegistro);
    std::vector<ParcelaPedido> r;
    const auto inteiro = [&](std::string_view nome) {
        auto f = d.findField(nome);
        return f ? f->asInteger() : 0;
    };
    for (int i = 0; i < d.recordCount(); ++i) {
        d.moveTo(i);
        r.push_back({inteiro("Referencia"), campo(d, "Executado"), inteiro("NotaFiscal_Ref"), inteiro("NumeroParcela")});
    }
    return r;
}

std::optional<EmpresaCheckout> buscarEmpresa(std::int32_t referencia) {
    if (referencia <= 0)
        return std::nullopt;
    return primeiraEmpresa("id=" + std::to_string(referencia), false);
}

// The worker with what stores its results on the back end, kept together.
struct ContingenciaBackEnd {
    ContingenciaBackEnd(const nfce::TDadosMinhaEmpresa& empresa, const nfce::TConfiguracaoNFCe& cfg)
        : worker([empresa, cfg](TQvNFe& qv) { nfce::ConfigurarQV(qv, empresa, cfg); }, userFolder() / "NFCe",
                 mainDispatcher(), currentClock()) {
        retorno.Ligar(worker);
    }
    nfce::TRegistrosNFCeBackEnd registros;
    nfce::TRetornoContingencia retorno{registros};
    nfce::TContingenciaNFCe worker;
};

// A consumer named at the checkout: not a taxpayer, a customer, active.
bool incluirConsumidor(const std::string& cpf, const std::string& nome) {
    TClassEmpresaCompleto completo;
    TClassEmpresa& e = completo.ListaClassEmpresa.append();
    e.Cpf = cpf;
    e.RazaoSocial = nome;
    e.InscEstadual = "Não Contribuinte";
    e.Tipo = "Cliente";
    e.DataCadastro = currentClock().now();
    e.Status = "Ativo";
    completo.ListaClassEmpresaEndereco.create();
    TDmEmpresa dm;
    return dm.Incluir(completo);
}

// The own company, its certificate written for this user only, the schemas
// and the station's folders.
void configurarEmpresa(nfce::TDadosMinhaEmpresa& empresa, nfce::TConfiguracaoNFCe& cfg) {
    namespace fs = std::filesystem;
    const fs::path suporte = userFolder() / "NFCe" / "Arquivos";
    fs::create_directories(suporte / "PDF");
    fs::permissions(userFolder() / "NFCe", fs::perms::owner_all, fs::perm_options::replace);
    TDmMinhaEmpresa dm;
    if (!dm.Buscar())
        throw std::runtime_error("Minha Empresa");
    Dataset& d = dm.memTable(1);
    if (d.isEmpty())
        throw std::runtime_error("Minha Empresa não cadastrada");
    d.moveTo(0);
    empresa = nfce::DadosMinhaEmpresa(d);

    nfce::TConfiguracaoNFCe c;
    c.DirSchema = (dataFolder() / "schemas" / "PL_009_V4").string();
    c.PastaNFe = (suporte / "NFe").string();
    const ConfiguracaoNFCe estacao = ConfiguracaoNFCe::Carregar();
    c.IniServicos = estacao.IniServicos;
    c.ArquivoCA = estacao.ArquivoCA;
    try {
        const std::string pfx = dm.CertificadoPFX();
        const auto nome = safeBaseName(campo(d, "arquivo_PFX"));
        if (pfx.empty() || !nome)
            throw std::runtime_error("sem certificado");
        // Only this user may read the key.
        const fs::path arquivo = suporte / *nome;
        writeFileAtomically(arquivo, pfx, true);
        c.ArquivoPFX = arquivo.string();
        c.SenhaPFX = dm.SenhaPFX();
    } catch (const std::exception&) {
        TExibirMensagem::Exibir("uFrmNFCe", msg::ErroConfiguracaoNFCe, {"Certificado."});
    }
    cfg = c;
}

} // namespace

DependenciasCheckout DependenciasCheckout::BackEnd() {
    DependenciasCheckout d;
    d.produtos = std::make_shared<ProdutosCacheLocal>(BaseLocal::Arquivo(config()->RefCliente));
    d.atualizador = std::make_shared<AtualizadorProdutosBackEnd>();
    d.itens = std::make_shared<FonteItensBackEnd>();
    d.parcelas = std::make_shared<FonteParcelasBackEnd>();
    d.complemento = std::make_shared<FonteComplementoBackEnd>();
    d.usuarios = std::make_shared<UsuariosBackEnd>();
    d.empresas = lerEmpresas;
    d.configurar = configurarEmpresa;
    d.empresaPorCpf = buscarEmpresaCpf;
    d.cadastrarConsumidor = incluirConsumidor;
    d.emissao = [](const nfce::TDadosMinhaEmpresa& empresa, const nfce::TConfiguracaoNFCe& cfg) {
        const ConfiguracaoNFCe estacao = ConfiguracaoNFCe::Carregar();
        auto e = std::make_shared<EmissaoNFCeBackEnd>(
            empresa, cfg, [](const std::string& pdf, const std::string& titulo) {
                // The receipt printer of the station: the system's default queue.
                try {
                    report::PrintJob job;
                    job.title = titulo;
                    report::printPdf(pdf, job);
                    return true;
                } catch (const std::exception&) {
                    return false;
                }
            });
        e->Danfe57 = estacao.Danfe57;
        // The sales' journal and the documents in flight live beside the
        // contingency's folders of this station.
        try {
            std::filesystem::create_directories(userFolder() / "NFCe");
            auto contingencia = std::make_shared<nfce::TConfigContigencia>("ConfigContingencia.ini",
                                                                           userFolder() / "NFCe");
            contingencia->CarregarArquivo();
            e->contingencia = contingencia;
        } catch (const std::exception&) {
            // Without its folders the sale still goes; nothing is journalled.
        }
        e->AquecerEmSegundoPlano();
        return e;
    };
    d.parcelasPedido = buscarParcelasPedido;
    d.empresaPorReferencia = buscarEmpresa;
    d.contingencia = [](const nfce::TDadosMinhaEmpresa& empresa, const nfce::TConfiguracaoNFCe& cfg) {
        std::filesystem::create_directories(userFolder() / "NFCe");
        auto c = std::make_shared<ContingenciaBackEnd>(empresa, cfg);
        return std::shared_ptr<nfce::TContingenciaNFCe>(c, &c->worker);
    };
    d.usuarioLogado = [] { return config()->RefUsuario; };
    d.servicos.arquivosCompletos = [] { return DmPrincipal().AtualizacaoArquivosCompleta.load(); };
    d.servicos.percentualArquivos = [] { return DmPrincipal().PercentualAtualizacaoArquivo.load(); };
    d.servicos.novaReferenciaLocal = [] { return nextReferenciaLocal(); };
    return d;
}

} // namespace qv
