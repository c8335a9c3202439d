// Support files, version records and the password reset of TDmPrincipal.
#include "data/classes/DataObjectJson.h"
#include "data/classes/entidades/TClassAtualizaArquivo.h"
#include "data/common/Config.h"
#include "data/common/ExibirMensagem.h"
#include "data/common/FuncoesApoio.h"
#include "data/connection/TDmPrincipal.h"
#include "platform/AtomicFile.h"
#include "platform/Base64.h"
#include "platform/Dispatcher.h"
#include "platform/SafeFileName.h"
#include "platform/Text.h"
#include "platform/UserFolder.h"
#include "platform/dataset/JsonRows.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

namespace qv {
namespace fs = std::filesystem;

namespace {

constexpr const char* kUnidade = "uDmPrincipal";
constexpr const char* kSubPastaNFCe = "NFCe/Arquivos";
constexpr const char* kErroVersao = "Alerta#Erro ao buscar versão do sistema";
constexpr const char* kErroArquivo = "Alerta#Erro ao atualiza arquivo: <S1>";

// Report templates and the logo. Libraries and programs are never fetched
// on this platform, so the list holds none.
constexpr const char* kArquivosUsuario[] = {
    "DANFeRetrato.fr3",     "EVENTOS.fr3",           "INUTILIZACAO.fr3",          "DANFeNFCe5_00.fr3",
    "DANFeNFCe5_00_57.fr3", "EventosNFCe.fr3",       "EventosNFCe_57.fr3",        "INUTILIZACAONFCE.fr3",
    "INUTILIZACAONFCE_57.fr3", "Logomarca.jpg",      "Boleto.fr3",
};

void exibir(std::string_view mensagem, const std::vector<std::string>& valores = {}) {
    mainDispatcher().postAndWait([&] { TExibirMensagem::Exibir(kUnidade, mensagem, valores); });
}

fs::path pastaPrograma() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : exe.parent_path();
}

fs::path pastaUsuario(const std::string& subPasta) {
    fs::path p = userFolder();
    if (!subPasta.empty())
        p /= fs::path(text::replaceAll(subPasta, "\\", "/")).relative_path();
    fs::create_directories(p);
    return p;
}

std::string md5Hex(const std::string& bytes) { return TFuncoesApoio::MD5Hex(bytes); }

// The first member of the first row of a version reply, kept in memVersao.
std::string primeiroCampo(Dataset& memVersao, const std::string& texto) {
    const auto j = nlohmann::ordered_json::parse(texto, nullptr, false);
    const auto* linha = j.is_array() && !j.empty() ? &j.front() : j.is_object() ? &j : nullptr;
    if (!linha || !linha->is_object() || linha->empty())
        return {};
    memVersao.close();
    memVersao.clearFields();
    for (const auto& [nome, valor] : linha->items())
        memVersao.addField(nome, FieldType::Memo);
    memVersao.open();
    if (!loadJsonRows(memVersao, texto) || memVersao.isEmpty())
        return {};
    memVersao.first();
    return memVersao.field(0).asString();
}

// What a download reply asks to save, or nothing to save.
struct Gravacao {
    fs::path destino;
    std::string bytes;
};

enum class Resultado { Gravar, Atual, Recusado };

// Judges one download reply for `local`: the target is in the same folder,
// under the reply's name reduced to a safe base name; libraries are refused.
Resultado julgar(const std::string& texto, const fs::path& local, Gravacao& g) {
    TClassAtualizaArquivo r;
    if (!fromJson(texto, r))
        return Resultado::Recusado;
    if (text::trim(r.Arquivo).empty())
        return Resultado::Atual;
    std::string nome = local.filename().string();
    if (!text::trim(r.NomeArquivo).empty()) {
        auto seguro = safeBaseName(r.NomeArquivo);
        if (!seguro)
            return Resultado::Recusado;
        nome = *seguro;
    }
    if (isExecutableFileName(nome))
        return Resultado::Recusado;
    auto bytes = base64::decode(text::trim(r.Arquivo));
    if (!bytes)
        return Resultado::Recusado;
    g.destino = local.parent_path() / nome;
    g.bytes = std::move(*bytes);
    return Resultado::Gravar;
}

} // namespace

TDmPrincipal::~TDmPrincipal() {
    pararAtualizacao_ = true;
    if (atualizacao_.joinable())
        atualizacao_.join();
}

std::string TDmPrincipal::MD5Arquivo(const fs::path& caminho) {
    std::ifstream in(caminho, std::ios::binary);
    if (!in)
        return {};
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return md5Hex(bytes);
}

bool TDmPrincipal::AdicionarArquivoSuporte(std::vector<TDefArquivoThread>& lista, const std::string& nomeArquivo,
                                           bool pastaProgramaFlag, const std::string& subPasta) {
    auto nome = safeBaseName(nomeArquivo);
    if (!nome)
        return false;
    const fs::path local = (pastaProgramaFlag ? pastaPrograma() : pastaUsuario(subPasta)) / *nome;
    lista.push_back({local.string(), *nome});
    return true;
}

void TDmPrincipal::CarregarArquivosSuporte() {
    // A refresh still running owns the list until it ends (and empties it).
    AguardarAtualizacaoArquivos();
    ListaDefArquivoThread.clear();
    for (const char* nome : kArquivosUsuario)
        AdicionarArquivoSuporte(ListaDefArquivoThread, nome, false, kSubPastaNFCe);
    ExecutaArquivoThread(ListaDefArquivoThread);
}

void TDmPrincipal::AguardarAtualizacaoArquivos() {
    if (atualizacao_.joinable())
        atualizacao_.join();
}

void TDmPrincipal::ExecutaArquivoThread(std::vector<TDefArquivoThread> lista) {
    AguardarAtualizacaoArquivos();
    PercentualAtualizacaoArquivo = 0;
    atualizacao_ = std::thread([this, lista = std::move(lista)] {
        bool todos = true;
        try {
            auto rc = ConfigRClient("Cnf");
            const std::string empresa = std::to_string(config()->RefCliente);
            const std::size_t n = lista.size();
            for (std::size_t i = 0; i < n && !pararAtualizacao_; ++i) {
                try {
                    const fs::path local(lista[i].LPathInicial);
                    std::error_code ec;
                    const std::string digest = fs::exists(local, ec) ? MD5Arquivo(local) : std::string();
                    const RespostaRest r = rc->Executar(
                        "GET", "AtualizaArquivo/" + lista[i].nomeArquivo + "/0/" + empresa + "/" + digest);
                    if (r.erroTransporte || !r.status2xx()) {
                        todos = false;
                        continue;
                    }
                    Gravacao g;
                    const Resultado j = julgar(r.texto, local, g);
                    if (j == Resultado::Recusado)
                        todos = false;
                    if (j != Resultado::Gravar)
                        continue;
                    // Same bytes as the copy there: nothing to rewrite.
                    if (!fs::exists(g.destino, ec) || MD5Arquivo(g.destino) != md5Hex(g.bytes))
                        writeFileAtomically(g.destino, g.bytes);
                    PercentualAtualizacaoArquivo = static_cast<int>(i * 100 / n);
                } catch (const std::exception&) {
                    todos = false; // this file keeps its previous copy
                }
            }
        } catch (const std::exception&) {
            todos = false;
        }
        ArquivosSuporteRecebidos = todos && !pararAtualizacao_;
        // Done with the list: it is emptied, as the next refresh builds it again.
        ListaDefArquivoThread.clear();
        AtualizacaoArquivosCompleta = true;
    });
}

bool TDmPrincipal::VerificaVersaoSistema(std::string& versao) {
    versao.clear();
    CarregarArquivosSuporte();
    AbrirBaseLocal();
    const RespostaRest r = ConfigRClient("Cnf")->Executar("GET", "VersaoSistema/Lm@Info!Versao@90");
    if (r.erroTransporte || !r.status2xx()) {
        exibir(kErroVersao);
        return false;
    }
    versao = primeiroCampo(memVersao, r.texto);
    updateConfig([&](TConfig& c) { c.VersaoSistema = versao; });
    return true;
}

bool TDmPrincipal::VerificarPrerequisito(std::string& aviso) {
    aviso.clear();
    const RespostaRest r = ConfigRClient("Adm")->Executar(
        "GET", "VersaoSistema/Lm@Info!Prerequisito$" + std::to_string(config()->RefCliente));
    if (r.erroTransporte || !r.status2xx()) {
        exibir(kErroVersao);
        return false;
    }
    aviso = primeiroCampo(memVersao, r.texto);
    return true;
}

bool TDmPrincipal::ResetarSenha(const std::string& email) {
    // A status 500 is a reply here, with the server's reason.
    const RespostaRest r = RClient("Adm").Executar("POST", "ResetarSenha/" + email);
    if (r.erroTransporte)
        return false;
    if (r.status2xx())
        return true;
    if (r.status == 500)
        exibir("Alerta#<S1>", {TFuncoesApoio::TratarErroRetornoServidor(r.texto)});
    return false;
}

void TDmPrincipal::BuscarArquivoResultado(const std::string& nome, const std::string& SubDiretorio,
                                          std::string& caminho, const std::string& versao,
                                          const std::string& ForcarServidor, int Ref, bool GravarDirExecutavel) {
    caminho.clear();
    if (nome.empty())
        return;
    fs::path local;
    try {
        auto seguro = safeBaseName(nome);
        if (!seguro || isExecutableFileName(*seguro))
            return;
        local = (GravarDirExecutavel ? pastaPrograma() : pastaUsuario(SubDiretorio)) / *seguro;
        std::error_code ec;
        if (fs::exists(local, ec) && Ref == 0 && !GravarDirExecutavel)
            return;
        const std::string servico = text::trim(ForcarServidor).empty() ? "Adm" : text::trim(ForcarServidor);
        const RespostaRest r = ConfigRClient(servico)->Executar(
            "GET", "AtualizaArquivo/" + nome + "/" + std::to_string(Ref) + "/" +
                       std::to_string(config()->RefCliente) + "/" + versao);
        if (r.erroTransporte && r.status == 0)
            throw std::runtime_error(r.mensagemErro);
        if (!r.status2xx())
            return;
        Gravacao g;
        if (julgar(r.texto, local, g) != Resultado::Gravar)
            return;
        writeFileAtomically(g.destino, g.bytes);
        caminho = g.destino.string();
    } catch (const std::exception&) {
        exibir(kErroArquivo, {local.string()});
    }
}

} // namespace qv
