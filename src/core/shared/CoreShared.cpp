// Core services that both programs link; the modules of this folder fill it.
namespace CoreShared {}
