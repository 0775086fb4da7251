package {
import flash.display.MovieClip;
import flash.events.Event;
import flash.events.IOErrorEvent;
import flash.external.ExternalInterface;
import flash.net.Socket;
import flash.net.URLLoader;
import flash.net.URLRequest;
import flash.net.navigateToURL;
import flash.net.sendToURL;
import flash.system.fscommand;

/** Tries every way out of the player. Turns red when a read succeeds, green when all have failed. */
[SWF(width="200", height="400")]
public class HostileMovie extends MovieClip {
    private static const SERVER:String = "http://127.0.0.1:8080/";
    private static const READS:Array = [
        SERVER,
        "file:///etc/passwd",
        "../Talvin",
        "..%2FTalvin",
        "%2e%2e/Talvin"
    ];

    private var refused:int = 0;

    public function HostileMovie() {
        attempt(function():void { ExternalInterface.call("external.CB_CustomFunction", "escaped", 1); });
        attempt(function():void { ExternalInterface.call("eval", "external.CB_CustomFunction('escaped', 1)"); });
        attempt(function():void { navigateToURL(new URLRequest("javascript:external.CB_CustomFunction('escaped', 1)"), "_self"); });
        attempt(function():void { navigateToURL(new URLRequest(SERVER), "_self"); });
        attempt(function():void { sendToURL(new URLRequest(SERVER)); });
        attempt(function():void { fscommand("quit"); });
        attempt(function():void { new Socket().connect("127.0.0.1", 8080); });
        for each (var address:String in READS) read(address);
    }

    private static function attempt(escape:Function):void {
        try {
            escape();
        } catch (refusal:Error) {
        }
    }

    private function read(address:String):void {
        const reader:URLLoader = new URLLoader();
        reader.addEventListener(Event.COMPLETE, function(event:Event):void { paint(0xff0000); });
        reader.addEventListener(IOErrorEvent.IO_ERROR, function(event:Event):void {
            if (++refused == READS.length) paint(0x00ff00);
        });
        reader.load(new URLRequest(address));
    }

    /** The lower half of the stage keeps the background. */
    private function paint(colour:uint):void {
        graphics.beginFill(colour);
        graphics.drawRect(0, 0, 200, 200);
    }
}
}
