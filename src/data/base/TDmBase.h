#pragma once

#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/base/JulgamentoResposta.h"
#include "data/base/TabelaLocal.h"
#include "data/common/FuncoesAdicionais.h"
#include "data/connection/TRESTClient.h"
#include "platform/dataset/Dataset.h"

namespace qv {

class TClassBase;
class TDmPrincipal;

// A callback of a server operation; skipped when empty. Runs on the main
// thread (through the dispatcher).
using Callback = std::function<void()>;

// Ends the current user action without a message (no connectivity).
struct AcaoAbortada : std::exception {
    const char* what() const noexcept override { return "Ação abortada"; }
};

// A combo box as the filter options fill it.
class ListaOpcoes {
public:
    virtual ~ListaOpcoes() = default;
    // Replaces the items, selects the first and makes it the box's text.
    virtual void Preencher(const std::vector<std::string>& itens) = 0;
};

// Base of every entity data module: the slot tables screens bind to, built
// from the table catalog, and the reads, writes and record locks on the
// back end. Tables, messages and callbacks belong to the main thread;
// background work runs on the worker pool and comes back through the
// dispatcher. A module freed while work is pending drops that work's
// results and callbacks.
class TDmBase {
public:
    // `unidade` names the module in internal messages ("uDmProduto").
    explicit TDmBase(std::string unidade = "uDMBase");
    virtual ~TDmBase();
    TDmBase(const TDmBase&) = delete;
    TDmBase& operator=(const TDmBase&) = delete;

    std::string Servico = "Adm";
    int RefRetornoIncluir = 0;
    bool IsTabelaLocal = false;
    std::vector<TTabelaLocal> TabelasLocais;
    std::shared_ptr<CacheLocal> Cache; // with IsTabelaLocal
    TFuncoesAdicionais FuncoesAdicionais;

    Dataset memFiltro{"memFiltro"};
    Dataset memOpcaoFiltro{"memOpcaoFiltro"};
    Dataset memTableX{"memTableX"};
    Dataset memAux{"memAux"};
    Dataset& memTable(int numero); // 1 … 11
    // Reply of the last one-off synchronous call (Buscar02, locks).
    RespostaRest RESTResponseX;

    // Slots 0 (memFiltro), 1 … 11, 999 (memTableX), 900 (memAux); null for others.
    Dataset* tabelaSlot(int slot);
    Dataset* RTabela(int slot, int tabela, bool somenteRemoto);
    bool DefinirCampoMemTable(int tabela, Dataset& destino);
    int RetornarReferenciaLocal();
    // Registers a cached table of this module (created or upgraded in the
    // cache file); its dataset then stands for slot `DmTabela`. Always true.
    bool CriarTabelaLocal(int DefDBTabela, int DmTabela, const std::string& IndexadoPor,
                          const std::string& VariavelDataSincronizacao);

    // Merges one page of rows read from the back end into every local table
    // of this module that stands for catalog table DefDBTabela or slot
    // DmTabela; with AtualizarVersao the page moves the table's stamp itself
    // (a paged refresh moves it at its end).
    void Sincronizar(int trabalho, Dataset& dados, bool AtualizarVersao, DateTime marca, int DefDBTabela,
                     int DmTabela);

    // Reading.
    bool Buscar01(int slot, int tabela, bool incluirBaseCliente, bool refazer, Callback funcaoErroBusca,
                  Callback funcaoSucessoBusca, std::string resource);
    bool RefazerBuscar01(int slot, int tabela, bool incluirBaseCliente, Callback funcaoErroBusca,
                         Callback funcaoSucessoBusca, std::string resource);
    bool Buscar02(const std::string& resource, std::string msgErro, bool refazer);
    bool FuncaoOpcaoFiltro(std::shared_ptr<ListaOpcoes> combo, const std::string& funcaoOpcao, bool refazer);
    bool OpcaoFiltro(const std::string& funcao, const std::string& restricao, bool refazer, Callback funcaoErro,
                     Callback funcaoSucesso);

    // Writing.
    bool Incluir01(int slot, Callback funcaoErroIncluir, Callback funcaoSucessoIncluir, TClassBase& OCadastro,
                   const std::string& resource);
    bool AlterarPost(const std::string& resource, TClassBase* OCadastro, Callback funcaoErroAlterar,
                     Callback funcaoSucessoAlterar, std::string msgErro);
    bool Alterar01(int slot, Callback funcaoErro, Callback funcaoSucesso, TClassBase& OCadastro,
                   const std::string& resource);
    bool AlterarPut(const std::string& resource, TClassBase* OCadastro, std::string msgErro);
    bool Excluir01(bool refazer, const std::string& id, const std::string& resource);
    bool ExcluirSemDeletar(const std::string& resource, Callback funcaoErro, Callback funcaoSucesso);

    // Record locks and login registration.
    bool AtualizaRegistro(int slot, int tabela, bool refazer, Callback funcaoErro, Callback funcaoSucesso,
                          const std::string& resource);
    bool RefazerAtualizaRegistro(int slot, int tabela, Callback funcaoErro, Callback funcaoSucesso,
                                 const std::string& resource);
    bool CopiaRegistro(Dataset& origem, Dataset& destino);
    void MarcarExcluidoLocal(int slot, int tabela);
    bool LiberarRegistro(const std::string& tabela, const std::string& id, bool refazer);
    bool LiberarRegistroTodos(int referenciaLogin, bool refazer);
    bool SetarLogin(bool refazer);

    const std::string& Unidade() const { return unidade_; }

    // A client this module's requests go through instead of the shared one
    // of its service (the login's query carries the typed password).
    std::shared_ptr<const TRESTClient> ClienteProprio;

protected:
    // Shows a message on the main thread (waits for the dialog).
    int Exibir(std::string_view mensagem, const std::vector<std::string>& valores = {}) const;
    // Runs `tarefa` on the main thread later, unless the module is gone by then.
    void NaThreadPrincipal(std::function<void()> tarefa) const { Postar(Vida(), std::move(tarefa)); }
    // The guard that background work captures on the main thread before it
    // starts, and hands back with its results.
    std::weak_ptr<int> Vida() const { return vida_; }
    static void Postar(std::weak_ptr<int> vivo, std::function<void()> tarefa);
    const TRESTClient& cliente() const;
    std::shared_ptr<TDmPrincipal> principal() const;
    // Raises AcaoAbortada after the message when there is no connectivity.
    void TestarConexao() const;

private:
    void sincronizar(const std::vector<const TTabelaLocal*>& locais, int trabalho, Dataset& dados,
                     bool AtualizarVersao, DateTime marca);
    bool buscarSincrono(Dataset& tabela, int tabelaId, bool refazer, const std::string& path,
                        const std::vector<const TTabelaLocal*>& locais, DateTime marca);
    void buscarAssincrono(Dataset& tabela, bool refazer, const std::string& path, Callback erro, Callback sucesso);
    void buscarPaginado(int tabelaId, const std::string& path, const std::vector<const TTabelaLocal*>& locais,
                        DateTime marca, Callback erro, Callback sucesso);
    bool incluirSincrono(int slot, TClassBase& objeto, const std::string& corpo, bool refazer,
                         const std::string& resource);
    void aplicarReferencia(int slot, TClassBase& objeto, int referencia);
    bool atualizaSincrono(int slot, int tabela, bool refazer, const std::string& path);
    // Judges the lock-read reply already loaded into memTableX.
    bool concluirAtualiza(int slot, int tabela, const RespostaRest& resposta, bool mensagemSemRegistros);
    bool liberar(const std::string& path, const std::string& servico, bool refazer, const char* operacao, const char* mensagemErro);

    std::string unidade_;
    std::array<std::unique_ptr<Dataset>, 11> tabelas_;
    std::vector<std::unique_ptr<Dataset>> datasetsLocais_; // of TabelasLocais
    std::array<bool, 13> camposPendentes_{}; // slots 1-11, 999, 900
    std::shared_ptr<int> vida_ = std::make_shared<int>(0);
};

// Messages of the base, byte for byte.
namespace msg {
inline constexpr const char* SemInternet = "Alerta#Opa!! Não consigo acessar a internet. <S1>.";
inline constexpr const char* SemConectividade = "Erro#Opa!! não consigo acessar a internet. : <S1>";
inline constexpr const char* AlertaTexto = "Alerta#<S1>";
inline constexpr const char* ErroIncluir = "Erro ao Incluir Registro. <S1>";
inline constexpr const char* ErroAlterar = "Erro ao Alterar Registro. <S1>";
inline constexpr const char* ErroExcluir = "Erro ao Excluir Registro. <S1>";
inline constexpr const char* ErroLiberar = "Erro ao Liberar Registro. <S1>";
inline constexpr const char* NaoAtualizado = "Alerta#Registro não pode ser atualizado. <S1>";
inline constexpr const char* JaDeletado = "Já deletado na base de dados.";
inline constexpr const char* SendoAlterado =
    "Alerta#Registro sendo alterado por outro usuário. Alteração não permitida. <S1>.";
inline constexpr const char* ErroCopia = "Erro Atualizando Registro para edição em uDMBase CopiaRegistro";
inline constexpr const char* SlotInsuficiente = "em uDMBase Buscar01 não apresenta DMTabela suficiente";
inline constexpr const char* PaginacaoLocal =
    "Paginação ativa com base de dados local. Desative a paginação ou a base local.";
inline constexpr const char* ExcluidoLocal = "Base de dados local ativa com \"excluido\" em resource de "
                                             "DMBASE.BUSCA01. Não utilize esta opção em bases locais.";
inline constexpr const char* ErroAtualizarBaseLocal = "Erro ao Atualizar SQL Base Local. <S1>";
inline constexpr const char* ErroLogin = "Alerta#Não foi possível registrar o login. <S1>";
} // namespace msg

} // namespace qv
